function test_clipByPivot()
  % The compiled file is the one called, not the help file beside it.
  assert(exist('clipByPivot'), 3);

  % The help example.
  b = [3; 1; 2];
  x = clipByPivot(b, 3);
  assert(x, [2; 0; 1]);
  assert(b, [3; 1; 2]);

  % The call forms of the help text.
  assert(clipByPivot([5; -10], 6), [5; 0]);            % within tau: max(b, 0)
  assert(clipByPivot([5; -10], 1), [1; 0]);            % only positive entries count
  assert(clipByPivot([2; 2; 2], 3), [1; 1; 1]);
  assert(clipByPivot(b, 0), [0; 0; 0]);
  assert(clipByPivot(b, Inf), b);
  assert(clipByPivot([3 1 2], 3), [2 0 1]);            % a row takes part whole
  assert(clipByPivot([3 10; 1 20; 2 30], 3), [0 0; 0 0; 0 3]);   % as b(:)
  assert(clipByPivot([NaN; 3; 1], 1), [0; 1; 0]);
  assert(clipByPivot([NaN; 3; 1], 4), [NaN; 3; 1]);
  assert(clipByPivot([Inf; 5; Inf], 3), [1.5; 0; 1.5]);
  assert(all(isnan(clipByPivot(b, NaN))));
  assert(size(clipByPivot(zeros(0, 1), 1)), [0 1]);
  assert(size(clipByPivot(zeros(3, 0), 1)), [3 0]);

  % Against the projection as a user writes it in Octave, by sorting, under
  % several generator states (rand here is Octave's; the function draws from
  % the C library's generator, whose state carries over from call to call).
  randn('seed', 3);
  for trial = 1:5
    b = randn(20000, 1);
    tau = 10 * trial;
    u = sort(max(b, 0), 'descend');
    k = find(u > (cumsum(u) - tau) ./ (1:numel(u))', 1, 'last');
    theta = (sum(u(1:k)) - tau) / k;
    x = clipByPivot(b, tau);
    assert(x, max(b - theta, 0), 1e-12);
    assert(sum(x), tau, 1e-9);
  end

  % theta is held in the bracket the search proved: the entry at its lower
  % end gives exactly 0 (the formula alone would leave 2.8e-17 there).
  x = clipByPivot([0.2; 0.1; 0.9], 0.9);
  assert(x(2) == 0 && x(1) == 0.2 - 0.1 && x(3) == 0.9 - 0.1);
  assert(clipByPivot([-1; -2], 0), [0; 0]);       % nothing positive: max(b, 0)
  assert(clipByPivot([NaN; 1; 2], 1), [0; 0; 1]);  % NaN entries are not listed

  % A radius of any numeric class or logical is its value.
  b = [3; 1; 2];
  for tau = {single(3), int32(3), uint8(3), int64(3)}
    assert(clipByPivot(b, tau{1}), [2; 0; 1]);
  end
  assert(clipByPivot(b, true), clipByPivot(b, 1));

  % Bad calls raise an error with the identifier and the session goes on.
  bad = {{b}, {b, 3, 3}, {int32(b), 3}, {sparse(b), 3}, {complex(b), 3}, {b, [1 2]}, ...
         {b, '3'}, {b, 3i}, {b, {3}}, {b, -1}, {b, int8(-1)}};
  for k = 1:numel(bad)
    try
      clipByPivot(bad{k}{:});
      error('test:noError', 'bad call %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
    end
  end
  try
    clipByPivot(b, -1);
    error('test:noError', 'a negative tau was accepted');
  catch err
    assert(any(strfind(err.message, 'Parameter ''tau'' has to be a non-negative scalar.')));
  end
  assert(b, [3; 1; 2]);

  % help prints the help text.
  text = evalc('help clipByPivot');
  assert(any(strfind(text, 'by randomized pivots')));
  assert(any(strfind(text, 'See also clipByOrder, clipByQueue.')));
end
