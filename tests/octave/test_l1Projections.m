function test_l1Projections()
  % quillon_projectL1 and quillon_projectSimplex against Octave's qp on
  % random small problems (signed entries, weights, rows and columns, radii
  % inside and outside the ball), then the edges each help text names, and
  % the refused calls.
  rand('state', 26);
  randn('state', 26);
  checkBallAgainstQp(200);
  checkSimplexAgainstQp(200);
  checkEdges();
  checkRefused();
  disp('l1 ball and simplex projections agree with qp and keep their edges');
end

function checkBallAgainstQp(nProblems)
  % The ball through split variables x = u - v, u, v >= 0,
  % sum(d .* (u + v)) <= tau: a QP that knows nothing of signs or thresholds.
  for k = 1:nProblems
    [b, d] = randomProblem(k);
    weighted = mod(k, 2) == 0;
    if ~weighted
      d = ones(size(b));
    end
    n = numel(b);
    tau = rand() * 1.2 * sum(d(:) .* abs(b(:)));   % about one in six outside: x = b
    H = [eye(n), -eye(n); -eye(n), eye(n)];
    q = [-b(:); b(:)];
    uv = solveQp(zeros(2 * n, 1), H, q, [], [], zeros(2 * n, 1), [], [], [d(:); d(:)]', tau);
    want = reshape(uv(1:n) - uv(n + 1:end), size(b));
    if weighted
      x = quillon_projectL1(b, tau, d);
    else
      x = quillon_projectL1(b, tau);
    end
    assert(size(x), size(b));
    assert(x, want, 1e-9 * max(1, max(abs(b(:)))));
    assert(all(sign(x(x ~= 0)) == sign(b(x ~= 0))), 'problem %d: a sign changed', k);
    assert(sum(d(:) .* abs(x(:))) <= tau * (1 + 1e-12) + 1e-300, 'problem %d: outside the ball', k);
  end
end

function checkSimplexAgainstQp(nProblems)
  % Half of the radii lie above the sum of the positive entries, where the
  % threshold is negative and max(b, 0) is not on the simplex.
  for k = 1:nProblems
    b = randomProblem(k);
    n = numel(b);
    positive = sum(max(b(:), 0));
    if mod(k, 2) == 0
      tau = positive + 2 * rand();
    else
      tau = rand() * positive;
    end
    want = reshape(solveQp(ones(n, 1) * tau / n, eye(n), -b(:), ones(1, n), tau, zeros(n, 1), ...
                           [], [], [], []), size(b));
    x = quillon_projectSimplex(b, tau);
    assert(size(x), size(b));
    assert(x, want, 1e-9 * max(1, max(abs(b(:)))));
    assert(all(x(:) >= 0) && abs(sum(x(:)) - tau) <= 1e-12 * max(1, tau), 'problem %d: off the simplex', k);
  end
end

function [b, d] = randomProblem(k)
  % Rows, columns and matrices of 1 to 9 entries, signed, some repeated
  % entries and zeros; weights between 0.1 and 3.
  n = randi(9);
  shapes = {[n, 1], [1, n], [n, 1], [1, n], [1, 1] * ceil(sqrt(n))};
  shape = shapes{mod(k, 5) + 1};
  b = 4 * randn(shape);
  if mod(k, 7) == 0 && numel(b) > 2
    b(2) = -b(1);            % a tie in magnitude
    b(end) = 0;
  end
  d = 0.1 + 2.9 * rand(shape);
end

function x = solveQp(x0, H, q, Aeq, beq, lb, ub, Alb, Ain, Aub)
  [x, ~, info] = qp(x0, H, q, Aeq, beq, lb, ub, Alb, Ain, Aub);
  assert(info.info == 0, 'qp did not solve the problem (info %d)', info.info);
end

function checkEdges()
  % Worked values: the threshold by hand.
  cases = {
    % what,                              call,                                                 want
    'signs kept',                        @() quillon_projectL1([3 -1 -2], 3),                   [2 0 -1];
    'inside: b itself',                  @() quillon_projectL1([0.5; -0.25], 1),                [0.5; -0.25];
    'tau Inf',                           @() quillon_projectL1([-7 1e300], Inf),                [-7 1e300];
    'tau 0',                             @() quillon_projectL1([-7 2], 0),                      [0 0];
    'weighted, theta 1',                 @() quillon_projectL1([3; -1], 2, [2; 1]),             [1; 0];
    'empty d as none',                   @() quillon_projectL1([3 -1 -2], 3, []),               [2 0 -1];
    'N-D shape kept',                    @() quillon_projectL1(reshape([4 -4 1 0 0 0 0 0], 2, 2, 2), 2), ...
                                            reshape([1 -1 0 0 0 0 0 0], 2, 2, 2);
    'N-D weighted',                      @() quillon_projectL1(reshape([4 -4 1 0], 1, 2, 2), 2, [1 1 1 1]), ...
                                            reshape([1 -1 0 0], 1, 2, 2);
    '-Inf shares with +Inf',             @() quillon_projectL1([-Inf 5 Inf], 4),                [-2 0 2];
    'NaN poisons all',                   @() quillon_projectL1([NaN 1 2], 1),                   [NaN NaN NaN];
    'NaN poisons all, weighted',         @() quillon_projectL1([1; NaN], 1, [1; 1]),            [NaN; NaN];
    'empty b',                           @() quillon_projectL1(zeros(0, 3), 1),                 zeros(0, 3);
    % Below clipByQueue's floor of 2^-52 the weighted form is scaled.
    'tiny tau, weighted',                @() quillon_projectL1([1e-20 -3e-20], 1e-20, [1 1]),   [0 -1e-20];
    'tiny tau, weighted, two active',    @() quillon_projectL1([2e-30; -4e-30], 1e-30, [1; 2]), [0.2e-30; -0.4e-30];
    'simplex, positive theta',           @() quillon_projectSimplex([3 1 2], 3),                [2 0 1];
    'simplex, negative theta',           @() quillon_projectSimplex([0.2; -0.4], 1),            [0.8; 0.2];
    'simplex, all negative',             @() quillon_projectSimplex([-1 -1 -1 -1], 1),          [0.25 0.25 0.25 0.25];
    'simplex, huge negative entries',    @() quillon_projectSimplex([-1e10, -1e10 + 1], 1),     [0 1];
    'simplex, all -Inf',                 @() quillon_projectSimplex([-Inf; -Inf], 3),           [1.5; 1.5];
    'simplex, -Inf gives 0',             @() quillon_projectSimplex([-Inf 0 0], 1),             [0 0.5 0.5];
    'simplex, Inf shares tau',           @() quillon_projectSimplex([Inf 0 Inf], 1),            [0.5 0 0.5];
    'simplex, tau 0',                    @() quillon_projectSimplex([-1 3], 0),                 [0 0];
    'simplex, NaN poisons all',          @() quillon_projectSimplex([1 NaN], 1),                [NaN NaN];
    'simplex, empty with tau 0',         @() quillon_projectSimplex(zeros(1, 0), 0),            zeros(1, 0);
    'simplex, N-D shape kept',           @() quillon_projectSimplex(zeros(2, 1, 2), 2),         0.5 * ones(2, 1, 2)};
  for c = 1:rows(cases)
    [what, call, want] = cases{c, :};
    got = call();
    assert(isequal(size(got), size(want)), '%s: size %s', what, mat2str(size(got)));
    assert(isequaln(got, want) || max(abs(got(:) - want(:))) <= 4 * eps(max(abs(want(:)))), ...
           '%s: %s, not %s', what, mat2str(got(:)', 17), mat2str(want(:)', 17));
  end
  % The tiny-tau weighted result is the scaled one: the same bits as at a
  % radius of ordinary size.
  b = [3e-20; -1e-20; 2e-20];
  d = [1; 2; 0.5];
  assert(isequal(quillon_projectL1(b, 2e-20, d) * 2^70, quillon_projectL1(b * 2^70, 2e-20 * 2^70, d)));
  % Integer and logical radii are read as doubles.
  assert(isequal(quillon_projectL1([3 -1 -2], int8(3)), [2 0 -1]));
  assert(isequal(quillon_projectSimplex([5 5], true), [0.5 0.5]));
end

function checkRefused()
  b = [1 -2];
  calls = {
    % call,                                                      words in the message
    @() quillon_projectL1(b),                                    {'call forms'};
    @() quillon_projectL1(single(b), 1),                         {'''b''', '1 x 2 single'};
    @() quillon_projectL1(sparse(b), 1),                         {'''b''', 'sparse'};
    @() quillon_projectL1([1i 2], 1),                            {'''b''', 'complex'};
    @() quillon_projectL1(b, -1),                                {'''tau''', '0 or more', '-1'};
    @() quillon_projectL1(b, NaN),                               {'''tau''', 'NaN'};
    @() quillon_projectL1(b, [1 2]),                             {'''tau''', 'real scalar', '1 x 2'};
    @() quillon_projectL1(b, '1'),                               {'''tau''', 'char'};
    @() quillon_projectL1(b, 1, [1 1 1]),                        {'''d''', 'numel(b) = 2', '1 x 3'};
    @() quillon_projectL1(b, 1, [1 0]),                          {'''d''', 'positive finite'};
    @() quillon_projectL1(b, 1, [1 Inf]),                        {'''d''', 'positive finite'};
    @() quillon_projectL1(b, 1, [1 NaN]),                        {'''d''', 'positive finite'};
    @() quillon_projectL1(b, 1, int32([1 1])),                   {'''d''', 'int32'};
    @() quillon_projectSimplex(b),                               {'call form'};
    @() quillon_projectSimplex(b, Inf),                          {'''tau''', 'finite'};
    @() quillon_projectSimplex(b, -0.5),                         {'''tau''', 'finite'};
    @() quillon_projectSimplex({1}, 1),                          {'''b''', 'cell'};
    @() quillon_projectSimplex(zeros(0, 1), 1),                  {'''b''', 'empty'}};
  quillonExpectRefusals(calls);
end
