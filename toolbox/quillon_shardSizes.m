function sizes = quillon_shardSizes(nInstances, layout)
%quillon_shardSizes  Sizes of contiguous instance shards, balanced by count.
%
%   sizes = quillon_shardSizes(nInstances, nShards) splits instances
%   1..nInstances into min(nShards, nInstances) contiguous shards (one shard
%   when nInstances is 0) whose sizes differ by at most one, the larger
%   first: shard k holds instances sum(sizes(1:k-1))+1 .. sum(sizes(1:k)).
%
%   sizes = quillon_shardSizes(nInstances, sizes) checks a layout given as
%   the sizes themselves (a vector of two or more entries, or one entry equal
%   to nInstances): nonnegative integers summing to nInstances.
%
%   A given layout always gives the same shards, and so the parallel path
%   the same sums, bit for bit.
%
%   Errors (Quillon:invalidArgument): a shard count that is not a positive
%   integer, sizes that are not nonnegative integers or do not sum to
%   nInstances.
%
%   Example:
%     quillon_shardSizes(10, 4)         % [3 3 2 2]
%     quillon_shardSizes(10, [5 5])     % [5 5]
%
%   See also quillon_parPseudoLik, quillon_parStage.
  if ~(isnumeric(nInstances) && isscalar(nInstances) && nInstances >= 0 && ...
       nInstances == fix(nInstances))
    error('Quillon:invalidArgument', ...
          'quillon_shardSizes: nInstances has to be a nonnegative integer.');
  end
  if ~isnumeric(layout) || isempty(layout) || ~isvector(layout) || ...
      any(~isfinite(layout)) || any(layout ~= fix(layout)) || any(layout < 0)
    error('Quillon:invalidArgument', ...
          'quillon_shardSizes: the shard layout has to be a shard count or a vector of shard sizes.');
  end
  layout = double(layout(:)');
  if isscalar(layout) && layout ~= nInstances
    nShards = layout;
    if nShards < 1
      error('Quillon:invalidArgument', 'quillon_shardSizes: the shard count has to be at least 1.');
    end
    nShards = max(1, min(nShards, nInstances));
    sizes = repmat(floor(nInstances / nShards), 1, nShards);
    extra = nInstances - sum(sizes);
    sizes(1:extra) = sizes(1:extra) + 1;
  else
    if sum(layout) ~= nInstances
      error('Quillon:invalidArgument', ...
            'quillon_shardSizes: the shard sizes sum to %d, not to the %d instances.', ...
            sum(layout), nInstances);
    end
    sizes = layout;
  end
end
