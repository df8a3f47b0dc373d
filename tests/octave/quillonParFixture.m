function d = quillonParFixture(nRows, nCols, nInstances, tied, seed)
  % A random labelled data set on a grid for the parallel path: features
  % with a bias, labels at random, weights of the tied or untied layout, the
  % potentials at those weights, and accumulators holding values on entry.
  % Octave's own generator, seeded here; the C library's is not touched.
  rand('state', seed); randn('state', seed);
  d.G = quillon_graph('grid', nRows, nCols);
  [d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList] = deal(d.G.edgeEnds, d.G.nodeEdgeStart, d.G.nodeEdgeList);
  nNodes = nRows * nCols;
  nEdges = rows(d.edgeEnds);
  d.X = cat(2, ones(nInstances, 1, nNodes), randn(nInstances, 2, nNodes));
  d.Z = Quillon_linkCovariates(d.X, d.edgeEnds + 0);
  d.labels = int32(1 + (rand(nInstances, nNodes) < 0.4));
  d.tied = tied;
  if tied
    nodeParams = 3; edgeParams = 6;
  else
    nodeParams = 3 * nNodes; edgeParams = 6 * nEdges;
  end
  d.w = 0.5 * randn(nodeParams, 1);
  d.v = 0.3 * randn(edgeParams, 1);
  [d.nodePot, d.edgePot] = quillon_potentials(d.G, [d.w; d.v], d.X, d.Z, tied ~= 0);
  d.nodeGrad = randn(nodeParams, 1);
  d.edgeGrad = randn(edgeParams, 1);
  d.nnc = randn(nodeParams);
  d.eec = randn(edgeParams);
  d.enc = randn(edgeParams, nodeParams);
end
