function theta = quillon_packParams(nodeParams, edgeParams)
%quillon_packParams  One parameter vector from the node and edge parameters of the pseudo-likelihood model.
%
%   theta = quillon_packParams(nodeParams, edgeParams)
%   returns [nodeParams(:); edgeParams(:)], the parameter vector that
%   quillon_pseudoLik and quillon_potentials take.
%
%   Layouts (quillon_unpackParams gives them back)
%     tied:    nodeParams nNodeFeatures x 1, one weight per node feature
%              shared by all nodes; edgeParams nEdgeFeatures x 1.
%     untied:  nodeParams nNodeFeatures x nNodes, column n the weights of
%              node n; edgeParams nEdgeFeatures x nEdges, column e those of
%              edge e.
%   Node parameters act on state 1 of a node, edge parameters on the two
%   configurations in which both ends of an edge are in the same state.
%
%   Errors (identifier Quillon:invalidArgument): parameters that are not
%   real full double arrays (sparse ones included: theta is a full vector).
%
%   Example:
%     theta = quillon_packParams([0.5; -1], [2; 0; 0; 2])'    % [0.5 -1 2 0 0 2]
%
%   See also quillon_unpackParams, quillon_pseudoLik, quillon_potentials.
  requireParams(nodeParams, 'nodeParams');
  requireParams(edgeParams, 'edgeParams');
  theta = [nodeParams(:); edgeParams(:)];
end

function requireParams(value, name)
  if ~(isa(value, 'double') && isreal(value) && ~issparse(value))
    error('Quillon:invalidArgument', ...
          'Parameter ''%s'' has to be a real double array, full; it is %s.', name, ...
          quillon_describe(value));
  end
end
