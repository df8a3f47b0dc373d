function test_seedDraws()
  % The compiled file is the one called, not the help file beside it.
  assert(exist('Quillon_seedDraws'), 3);

  % The help example: the same seed gives the same pivot draws, bit for bit.
  b = randn(5000, 1);
  Quillon_seedDraws(42);
  first = clipByPivot(b, 7);
  Quillon_seedDraws(42);
  again = clipByPivot(b, 7);
  assert(isequal(first, again));

  % The same seed, the same chain; other seeds, other chains. Flat potentials
  % on a chain of 40 nodes: each seed's sample has 2^-40 odds of another's.
  [drawChain, nNodes] = flatChain(40);
  Quillon_seedDraws(7);
  s7 = drawChain();
  clipByPivot(b, 1);                       % the stream moves on
  Quillon_seedDraws(7);
  assert(drawChain(), s7);
  samples = zeros(nNodes, 6, 'int32');
  for seed = 1:6
    Quillon_seedDraws(seed);
    samples(:, seed) = drawChain();
  end
  assert(size(unique([samples s7]', 'rows'), 1), 7);

  % Every class of scalar holding the same whole number is the same seed.
  for seed = {uint32(4294967295), 4294967295, int8(9), single(9), true, -0}
    Quillon_seedDraws(seed{1});
    a = drawChain();
    Quillon_seedDraws(double(seed{1}));
    assert(drawChain(), a);
  end

  % Bad seeds raise the error with the identifier and leave the stream as it
  % was: the chain after the failed call is the one of the last good seed.
  bad = {{}, {1, 2}, {-1}, {0.5}, {4294967296}, {NaN}, {Inf}, {[1 2]}, {[]}, ...
         {'5'}, {1 + 2i}, {sparse(3)}, {int32(-3)}, {{5}}};
  for k = 1:numel(bad)
    Quillon_seedDraws(11);
    expected = drawChain();
    Quillon_seedDraws(11);
    try
      Quillon_seedDraws(bad{k}{:});
      error('test:noError', 'bad call %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:invalidArgument', sprintf('bad call %d', k));
    end
    assert(drawChain(), expected, sprintf('bad call %d moved the stream', k));
  end
  try
    Quillon_seedDraws(-1);
  catch err
    assert(any(strfind(err.message, ...
        'Parameter ''seed'' has to be a real whole-number scalar from 0 to 4294967295.')));
  end
  try
    x = Quillon_seedDraws(1); %#ok<NASGU>
    error('test:noError', 'a result was given');
  catch err
    assert(err.identifier, 'Quillon:invalidArgument');
  end
end

function [draw, nNodes] = flatChain(nNodes)
  % A chain of two-state nodes with flat potentials, drawn with fresh index arrays.
  ends = int32([1:nNodes - 1; 2:nNodes]');
  owner = [ends(:, 1); ends(:, 2)];
  [~, order] = sort(owner);
  edges = int32([1:nNodes - 1, 1:nNodes - 1]');
  list = edges(order);
  start = int32(cumsum([1; accumarray(double(owner), 1, [nNodes 1])]));
  draw = @() Quillon_chainDraw(ones(nNodes, 2), ones(2, 2, nNodes - 1), ends + 0, ...
                               int32(2 * ones(nNodes, 1)), start + 0, list + 0, 2);
end
