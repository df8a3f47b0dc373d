function test_projectionContract()
  % The one contract of the three projections, through the built MEX files,
  % against a projection solved here by bisection on the threshold: b of any
  % shape is b(:), x has the shape of b, the result is the projection onto
  % {x >= 0, sum(d .* x) <= tau}, max(b, 0) when the radius covers the
  % positive part, and always a point of the set.
  randn('seed', 23);
  rand('seed', 23);
  projections = {'clipByOrder', 'clipByQueue', 'clipByPivot'};
  kinds = {'signed, tau = 1', 'tau >= positive sum', 'weighted, signed, tau = 0.5', ...
           'row', 'matrix'};
  wrong = zeros(numel(kinds), numel(projections));
  for trial = 1:200
    n = 5 + floor(56 * rand());
    b = randn(n, 1) * 10 ^ (2 * rand() - 1);
    d = 0.1 + 3 * rand(n, 1);
    positive = sumInOrder(max(b, 0));  % as the kernels add it
    for p = 1:numel(projections)
      f = str2func(projections{p});
      Quillon_seedDraws(trial);
      column = f(b, 1);
      wrong(1, p) += ~isProjection(column, b, ones(n, 1), 1);
      % The radius covers the positive part: max(b, 0) exactly.
      tau = positive * (1 + (trial > 100) * rand());
      wrong(2, p) += ~isequal(f(b, tau), max(b, 0));
      % Other shapes take part as b(:): with the same draws, the column's
      % result in b's shape, bit for bit.
      Quillon_seedDraws(trial);
      row = f(b', 1);
      wrong(4, p) += ~isequal(row, column');
      if strcmp(projections{p}, 'clipByQueue')
        wrong(5, p) += ~refusesMatrix(b);
      else
        m = [b; b(1:mod(-n, 3))];  % three columns
        m = reshape(m, [], 3);
        Quillon_seedDraws(trial);
        xm = f(m, 1);
        Quillon_seedDraws(trial);
        wrong(5, p) += ~isequal(xm, reshape(f(m(:), 1), size(m)));
        wrong(5, p) += ~isProjection(xm, m, ones(size(m)), 1);
      end
    end
    x = clipByQueue(b, d, 0.5);
    wrong(3, 2) += ~isProjection(x, b, d, 0.5);
    wrong(3, 2) += ~isequal(clipByQueue(b, d', sumInOrder(d .* max(b, 0))), max(b, 0));
  end
  printf('%-30s %12s %12s %12s  (wrong of 200)\n', '', projections{:});
  for k = 1:numel(kinds)
    printf('%-30s %12d %12d %12d\n', kinds{k}, wrong(k, :));
  end
  assert(all(wrong(:) == 0));

  % Points far outside the set before: near-ties against a tiny radius, huge
  % entries against a radius of 1, and theta * d rounding below b.
  eps1 = [1; 1 + eps; 1];
  huge = 1e30 * (1 + [15; 16; 15] * eps);
  for s = 1:200
    Quillon_seedDraws(s);
    assert(inTheSet(clipByPivot(eps1, 1e-20), ones(3, 1), 1e-20));
    assert(inTheSet(clipByPivot(huge, 1), ones(3, 1), 1));
  end
  cases = {{1e30, 49, 1}, {3e16, 49, 1}, {1e17, 0.1, 1}, ...
           {[1 + eps; 1], [2.3285915902340228; 0.53052837486381454], 1e-15}};
  for k = 1:numel(cases)
    [b, d, tau] = cases{k}{:};
    assert(inTheSet(clipByQueue(b, d, tau), d, tau), 'weighted case %d', k);
  end
end

% x is the projection of b: the shape of b, a point of the set, and within
% rounding of the bisection's projection.
function ok = isProjection(x, b, d, tau)
  expected = bisected(b(:), d(:), tau);
  scale = max(abs(b(:)) .* d(:)) + tau;
  ok = isequal(size(x), size(b)) && inTheSet(x, d, tau) && ...
       max(abs(x(:) - expected) .* d(:)) <= 64 * numel(b) * eps * scale;
end

% The set as a user tests it: x >= 0, and the products d .* x added in index
% order at most tau * (1 + 2^-40 + n * eps), tau up to the rounding of a sum.
function ok = inTheSet(x, d, tau)
  ok = all(x(:) >= 0) && sumInOrder(d(:) .* x(:)) <= tau * (1 + 2^-40 + numel(x) * eps);
end

function s = sumInOrder(values)
  s = 0;
  for k = 1:numel(values)
    s = s + values(k);
  end
end

% The projection by bisection on theta: f(theta) = sum(d .* max(b - theta d, 0))
% falls from the weighted positive sum at 0 to 0 at max(b ./ d).
function x = bisected(b, d, tau)
  excess = @(theta) sum(d .* max(b - theta * d, 0));
  if excess(0) <= tau
    x = max(b, 0);
    return;
  end
  lo = 0;
  hi = max(b ./ d);
  for k = 1:200
    mid = (lo + hi) / 2;
    if mid <= lo || mid >= hi
      break;
    end
    if excess(mid) > tau
      lo = mid;
    else
      hi = mid;
    end
  end
  x = max(b - hi * d, 0);
end

% clipByQueue takes vectors only, with its fixed message.
function ok = refusesMatrix(b)
  try
    clipByQueue(reshape(b(1:4), 2, 2), 1);
    ok = false;
  catch err
    ok = ~isempty(strfind(err.message, 'Parameter ''b'' has to be a double vector.'));
  end
end
