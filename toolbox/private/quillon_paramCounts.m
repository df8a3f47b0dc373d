function [nNodeParams, nEdgeParams, tied] = quillon_paramCounts(G, nNodeFeatures, nEdgeFeatures, tied)
%quillon_paramCounts  Parameter counts of the tied or untied layout; tied as a logical.
  counts = [nNodeFeatures, nEdgeFeatures];
  if ~(isnumeric(counts) && isreal(counts) && numel(counts) == 2 && all(counts >= 0) && ...
       all(counts == fix(counts)) && all(isfinite(counts)))
    error('Quillon:invalidArgument', ['Parameters ''nNodeFeatures'' and ''nEdgeFeatures'' ' ...
          'have to be whole numbers, 0 or more.']);
  end
  if ~((isnumeric(tied) || islogical(tied)) && isreal(tied) && isscalar(tied) && ...
       (tied == 0 || tied == 1))
    error('Quillon:invalidArgument', 'Parameter ''tied'' has to be true or false (1 or 0).');
  end
  tied = logical(tied);
  if tied
    nNodeParams = nNodeFeatures;
    nEdgeParams = nEdgeFeatures;
  else
    nNodeParams = nNodeFeatures * G.nNodes;
    nEdgeParams = nEdgeFeatures * G.nEdges;
  end
end
