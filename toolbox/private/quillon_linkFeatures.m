function edgeFeatures = quillon_linkFeatures(G, nodeFeatures)
%quillon_linkFeatures  quillon_edgeFeatures on a graph struct that has passed its check.
  edgeFeatures = Quillon_linkCovariates(nodeFeatures, G.edgeEnds);
end
