function [nodeFeatures, edgeFeatures] = quillon_requireFeatures(G, nodeFeatures, edgeFeatures)
%quillon_requireFeatures  Feature arrays that fit the graph and each other; [] edge features made.
  quillon_requireGraph(G);
  if ~(isa(nodeFeatures, 'double') && ndims(nodeFeatures) <= 3 && size(nodeFeatures, 3) == G.nNodes)
    error('Quillon:invalidArgument', ['Parameter ''nodeFeatures'' has to be a double array ' ...
          'nInstances x nNodeFeatures x nNodes with nNodes = %d, the nodes of the graph.'], G.nNodes);
  end
  if isequal(edgeFeatures, [])
    edgeFeatures = quillon_edgeFeatures(G, nodeFeatures);
  elseif ~(isa(edgeFeatures, 'double') && ndims(edgeFeatures) <= 3 && ...
           size(edgeFeatures, 3) == G.nEdges && size(edgeFeatures, 1) == size(nodeFeatures, 1))
    error('Quillon:invalidArgument', ['Parameter ''edgeFeatures'' has to be a double array ' ...
          'nInstances x nEdgeFeatures x nEdges with nInstances = %d (as nodeFeatures) and ' ...
          'nEdges = %d, the edges of the graph.'], size(nodeFeatures, 1), G.nEdges);
  end
end
