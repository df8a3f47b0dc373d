function test_clipByOrder()
  % The compiled file is the one called, not the help file beside it.
  assert(exist('clipByOrder'), 3);

  % The worked example: sorted (3, 2, 1), theta = 1.
  b = [3; 1; 2];
  x = clipByOrder(b, 3);
  assert(x, [2; 0; 1]);
  assert(b, [3; 1; 2]);

  % The call forms of the help text.
  assert(clipByOrder([5; -10], 1), [1; 0]);            % only the positive entries count
  assert(clipByOrder([5; -10], 5), [5; 0]);            % within tau: max(b, 0)
  assert(clipByOrder([3 1 2], 0), [0 0 0]);            % below the floor: zeros of b's shape
  assert(clipByOrder([3 1 2], 3), [2 0 1]);            % a row takes part whole
  assert(clipByOrder([3 10; 1 20; 2 30], 3), [0 0; 0 0; 0 3]);   % as b(:)
  assert(clipByOrder([1; Inf; -2], 1), [0; 1; 0]);        % +Inf entries share tau
  assert(clipByOrder([Inf; 5; Inf], 3), [1.5; 0; 1.5]);
  assert(all(isnan(clipByOrder(b, NaN))));
  assert(size(clipByOrder(zeros(0, 1), 1)), [0 1]);
  assert(size(clipByOrder(zeros(1, 0), 0)), [1 0]);   % below the floor: b is not read
  assert(size(clipByOrder(zeros(3, 0), 1e-15)), [3 0]);
  assert(size(clipByOrder(zeros(3, 0), 1)), [3 0]);

  % A radius that vanishes against the largest entry in rounding: the first
  % step of the walk ends it, with its candidate (the largest entry) as theta.
  assert(clipByOrder([5e9; 1e10], 1e-7), [0; 0]);
  assert(clipByOrder([3; 1e17], 4), [0; 0]);

  % NaN entries: the walk meets the NaN that the sort put first.
  assert(all(isnan(clipByOrder([NaN; 1; 2], 1))));

  % A radius of any numeric class or logical is its value.
  for tau = {single(3), int32(3), uint16(3), int8(3)}
    assert(clipByOrder(b, tau{1}), [2; 0; 1]);
  end
  assert(clipByOrder(b, true), clipByOrder(b, 1));
  assert(clipByOrder(b, int32(0)), [0; 0; 0]);

  % Bad calls raise an error with the identifier and the session goes on.
  bad = {{b}, {int32(b), 3}, {sparse(b), 3}, {complex(b), 3}, {b, [1 2]}, {b, '3'}, ...
         {b, 3i}, {b, {3}}, {b, struct()}, {b, @sin}};
  for k = 1:numel(bad)
    try
      clipByOrder(bad{k}{:});
      error('test:noError', 'bad call %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
    end
  end
  assert(b, [3; 1; 2]);

  % help prints the help text.
  text = evalc('help clipByOrder');
  assert(any(strfind(text, 'by sorting a copy of b')));
end
