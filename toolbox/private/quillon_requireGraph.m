function quillon_requireGraph(G)
%quillon_requireGraph  Fails unless G is a graph struct as quillon_graph makes it.
%
%   The arrays themselves are checked by the extensions that receive them;
%   this check only makes sure that the fields the toolkit reads exist.
  fields = {'nNodes', 'nEdges', 'edgeEnds', 'nodeEdgeStart', 'nodeEdgeList'};
  if ~(isstruct(G) && isscalar(G) && all(isfield(G, fields)))
    error('Quillon:invalidArgument', ...
          'Parameter ''G'' has to be a graph struct as quillon_graph makes it.');
  end
end
