function edgeFeatures = quillon_linkFeatures(G, nodeFeatures)
%quillon_linkFeatures  quillon_edgeFeatures on a graph struct that has passed its check.
  % int32 + int32: a fresh copy, several times faster than + 0.
  edgeFeatures = Quillon_linkCovariates(nodeFeatures, G.edgeEnds + int32(0));
end
