function quillon_requireNodePotRows(nodePot, nNodes, prefix)
%quillon_requireNodePotRows  Fails unless nodePot has one row per node of the graph.
%
%   prefix starts the message ('' or 'quillon_parSample: ').
  if size(nodePot, 1) ~= nNodes
    error('Quillon:invalidArgument', ['%sParameter ''nodePot'' has to have one row per ' ...
          'node of the graph (%d); it is %s.'], prefix, nNodes, quillon_describe(nodePot));
  end
end
