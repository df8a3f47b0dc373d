function [nodePot, edgePot] = quillon_potentials(G, theta, nodeFeatures, edgeFeatures, tied)
%quillon_potentials  Node and edge potentials of the two-state pseudo-likelihood model for given parameters.
%
%   [nodePot, edgePot] = quillon_potentials(G, theta, nodeFeatures, edgeFeatures, tied)
%   evaluates the potentials of the model that quillon_pseudoLik scores,
%   for every instance:
%     nodePot(n, 1, i)    = exp(w_n' * nodeFeatures(i, :, n)'),  nodePot(n, 2, i) = 1
%     edgePot(s, s, e, i) = exp(v_e' * edgeFeatures(i, :, e)'),  edgePot(s, t, e, i) = 1 (s ~= t)
%   with [w, v] = quillon_unpackParams(G, theta, ..., tied): one w and one v
%   for all nodes and edges when tied, w_n = w(:, n) and v_e = v(:, e) when
%   not. Feed instance i to the sampler as
%     quillon_sample(G, nodePot(:, :, i), edgePot(:, :, :, i), nSweeps)
%
%   Arguments
%     G             a graph struct from quillon_graph.
%     theta         real double vector, [nodeParams(:); edgeParams(:)].
%     nodeFeatures  double, nInstances x nNodeFeatures x G.nNodes.
%     edgeFeatures  double, nInstances x nEdgeFeatures x G.nEdges, or []
%                   for quillon_edgeFeatures(G, nodeFeatures).
%     tied          true (default when omitted) or false.
%
%   Results
%     nodePot  double, G.nNodes x 2 x nInstances.
%     edgePot  double, 2 x 2 x G.nEdges x nInstances.
%
%   Errors (identifier Quillon:invalidArgument): those of
%   quillon_unpackParams (G not a graph struct as quillon_graph makes it,
%   the message naming the field); feature arrays that are not real full
%   double arrays or whose sizes do not match G or each other. No argument
%   changes.
%
%   Example:
%     G = quillon_graph([1 2], 2);
%     [nodePot, edgePot] = quillon_potentials(G, [log(2); log(3)], ones(1, 1, 2), ones(1, 1, 1), true);
%     nodePot                  % [2 1; 2 1]
%     edgePot                  % [3 1; 1 3]
%
%   See also quillon_pseudoLik, quillon_sample, quillon_unpackParams.
  if nargin < 5
    tied = true;
  end
  [nodeFeatures, edgeFeatures] = quillon_requireFeatures(G, nodeFeatures, edgeFeatures);
  [nodePot, edgePot] = quillon_modelPotentials(G, theta, nodeFeatures, edgeFeatures, tied);
end
