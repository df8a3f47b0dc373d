function [nNodeParams, nEdgeParams, tied] = quillon_paramCounts(G, nNodeFeatures, nEdgeFeatures, tied)
%quillon_paramCounts  Parameter counts of the tied or untied layout; tied as a logical.
%   G has passed quillon_requireGraph.
  requireFeatureCount(nNodeFeatures, 'nNodeFeatures');
  requireFeatureCount(nEdgeFeatures, 'nEdgeFeatures');
  if ~((isnumeric(tied) || islogical(tied)) && isreal(tied) && isscalar(tied) && ...
       ~issparse(tied) && (tied == 0 || tied == 1))
    error('Quillon:invalidArgument', 'Parameter ''tied'' has to be true or false (1 or 0).');
  end
  tied = logical(tied);
  if tied
    nNodeParams = double(nNodeFeatures);
    nEdgeParams = double(nEdgeFeatures);
  else
    nNodeParams = double(nNodeFeatures) * G.nNodes;
    nEdgeParams = double(nEdgeFeatures) * G.nEdges;
  end
end

% A count is a number, not a truth value: true would pass as 1 otherwise.
function requireFeatureCount(value, name)
  if ~(isnumeric(value) && isreal(value) && isscalar(value) && ~issparse(value) && ...
       value >= 0 && value == fix(value) && isfinite(value))
    error('Quillon:invalidArgument', ['Parameter ''%s'' has to be a count, one of the ' ...
          'whole numbers 0, 1, 2, ... (numeric, not logical); it is %s.'], name, ...
          quillon_describe(value));
  end
end
