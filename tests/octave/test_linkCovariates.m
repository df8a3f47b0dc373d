function test_linkCovariates()
  % The worked example through the Octave MEX file.
  nodeFeatures = reshape([11 12 21 22 31 32], 1, 2, 3);
  edgeEnds = int32([1 2; 2 3]);
  e = Quillon_linkCovariates(nodeFeatures, edgeEnds);
  assert(size(e), [1 4 2]);
  assert(e(:)', [11 12 21 22 21 22 31 32]);
  assert(edgeEnds, int32([1 2; 2 3]));

  % A bad call raises an error, the session goes on and edgeEnds is unchanged.
  bad = int32([1 2; 2 4]);
  try
    Quillon_linkCovariates(nodeFeatures, bad);
    error('test:noError', 'an out-of-range node number was accepted');
  catch err
    assert(err.identifier, 'Quillon:invalidArgument');
    assert(any(strfind(err.message, 'edgeEnds')));
  end
  assert(bad, int32([1 2; 2 4]));

  % No edges: int32([]) gives nInstances x 2*nNodeFeatures x 0.
  e = Quillon_linkCovariates(nodeFeatures, int32([]));
  assert(size(e), [1 4 0]);

  % edgeEnds used twice: the second call gives the same features.
  assert(Quillon_linkCovariates(nodeFeatures, edgeEnds), reshape([11 12 21 22 21 22 31 32], 1, 4, 2));
  assert(edgeEnds, int32([1 2; 2 3]));

  % help prints the help text.
  text = evalc('help Quillon_linkCovariates');
  assert(any(strfind(text, 'Edge features from node features')));
end
