function test_clipByQueue()
  % The two documented calls, through the Octave MEX file.
  b = [3; 1; 2];
  [x, k] = clipByQueue(b, 3);
  assert(x, [2; 0; 1]);
  assert(k, 3);
  assert(isa(k, 'double'));
  assert(b, [3; 1; 2]);
  d = [2 1];
  y = clipByQueue([4 1], d, 3);
  assert(y, [1.5 0]);
  assert(d, [2 1]);
  assert(clipByQueue(b, [], 3), x);

  % A radius that vanishes against the largest entry in rounding: the first
  % removal ends the search, with its candidate (that entry) as theta.
  for c = {{[5e9; 1e10], 1e-7}, {[3; 1e17], 4}, {[1e20; 1e20], 1}}
    [x1, k1] = clipByQueue(c{1}{:});
    assert(x1, [0; 0]);
    assert(k1, 1);
    assert(clipByQueue(c{1}{1}, [1; 1], c{1}{2}), [0; 0]);
  end

  % Optimality on random data: sum(d.*x) = tau, one theta on the support.
  rand('seed', 1);
  b = randn(200, 1) + 0.5;
  d = 0.5 + rand(1, 200);
  tau = 0.3 * sum(max(b, 0) .* d');
  x = clipByQueue(b, d, tau);
  s = x > 0;
  theta = (b(s) - x(s)) ./ d(s)';
  assert(all(x >= 0));
  assert(abs(sum(d' .* x) - tau) < 1e-10 * tau);
  assert(max(theta) - min(theta) < 1e-12 * max(abs(b)));
  assert(all(b(~s) <= theta(1) * d(~s)' + 1e-12));

  % Bad arguments raise the fixed messages, and the session goes on.
  expectError(@() clipByQueue([1 2; 3 4], 1), 'Parameter ''b'' has to be a double vector.');
  expectError(@() clipByQueue(sparse([1; 2]), 1), 'Parameter ''b'' has to be a double vector.');
  expectError(@() clipByQueue([1; 2], [1 2 3], 1), ...
              'Parameters ''b'' and ''d'' have to be of equal length.');
  expectError(@() clipByQueue([1; 2], {1}), 'Parameter ''tau'' has to be a non-negative scalar.');
  % NaN entries: the removals end before the heap reaches the NaN.
  assert(clipByQueue([NaN; 1; 2], 1), [NaN; 0; 1]);

  % The scalar rule: char ('3' is not 51) and complex (1i is not 0) refused,
  % any numeric class or logical read as its value.
  for tau = {'3', 1i, {1}, struct(), int32(-1), [1 2]}
    expectError(@() clipByQueue([1; 2], [1; 2], tau{1}), ...
                'Parameter ''tau'' has to be a non-negative scalar.');
  end
  for tau = {single(3), int32(3), uint8(3)}
    [x1, k1] = clipByQueue([3; 1; 2], tau{1});
    assert(x1, [2; 0; 1]);
    assert(k1, 3);
  end
  assert(clipByQueue([3; 1; 2], true), clipByQueue([3; 1; 2], 1));

  % An empty b warns and returns 0 x 0, whatever tau is.
  lastwarn('');
  shown = evalc('e = clipByQueue(zeros(0, 3), -1);');
  assert(size(e), [0 0]);
  assert(isa(e, 'double'));
  assert(lastwarn(), 'Returning empty projection.');
  assert(any(strfind(shown, 'Returning empty projection.')));

  % help prints the help text with every call form.
  text = evalc('help clipByQueue');
  assert(any(strfind(text, 'lazy extraction from a max-heap')));
  assert(any(strfind(text, '[x, nExtracted] = clipByQueue(...)')));
end

function expectError(call, message)
  try
    call();
  catch err
    assert(any(strfind(err.message, message)), err.message);
    return;
  end
  error('test:noError', 'no error; expected: %s', message);
end
