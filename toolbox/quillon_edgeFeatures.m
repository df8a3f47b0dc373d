function edgeFeatures = quillon_edgeFeatures(G, nodeFeatures)
%quillon_edgeFeatures  Edge features from node features, without changing the graph.
%
%   edgeFeatures = quillon_edgeFeatures(G, nodeFeatures)
%   calls Quillon_linkCovariates with G.edgeEnds once G has passed its
%   check; G is only read.
%
%   Arguments
%     G             a graph struct from quillon_graph.
%     nodeFeatures  double, nInstances x nNodeFeatures x nNodes, with nNodes
%                   = G.nNodes (an nInstances x nNodeFeatures matrix when the
%                   graph has one node).
%
%   Result
%     edgeFeatures  double, nInstances x 2*nNodeFeatures x G.nEdges: edge e's
%                   features are those of its first end, G.edgeEnds(e, 1),
%                   followed by those of its second end. This is the
%                   edgeFeatures of quillon_pseudoLik and quillon_potentials.
%
%   Errors (identifier Quillon:invalidArgument): a call without exactly two
%   arguments; G not a graph struct as quillon_graph makes it (the message
%   names the field: G.edgeEnds of another class than int32, counts that
%   disagree with the arrays, ...); a third dimension of nodeFeatures other
%   than G.nNodes; and every error of Quillon_linkCovariates (nodeFeatures
%   not a real full double array). No argument changes.
%
%   Example:
%     G = quillon_graph([1 2; 2 3], 3);
%     X = reshape([11 12 21 22 31 32], 1, 2, 3);    % one instance, 2 features
%     squeeze(quillon_edgeFeatures(G, X))'          % [11 12 21 22; 21 22 31 32]
%
%   See also quillon_graph, Quillon_linkCovariates, quillon_pseudoLik.
  if nargin ~= 2
    error('Quillon:invalidArgument', ['quillon_edgeFeatures takes two arguments, G and ' ...
          'nodeFeatures; it got %d.'], nargin);
  end
  quillon_requireGraph(G);
  if size(nodeFeatures, 3) ~= G.nNodes || ndims(nodeFeatures) > 3
    error('Quillon:invalidArgument', ['Parameter ''nodeFeatures'' has to be nInstances x ' ...
          'nNodeFeatures x nNodes with nNodes = %d, the nodes of the graph; it is %s.'], ...
          G.nNodes, quillon_describe(nodeFeatures));
  end
  edgeFeatures = quillon_linkFeatures(G, nodeFeatures);
end
