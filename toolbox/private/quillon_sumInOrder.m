function total = quillon_sumInOrder(terms)
%quillon_sumInOrder  Adds the shards' result lists element by element, in shard order.
%
%   total = quillon_sumInOrder(terms): terms is a cell array of cell arrays
%   of equal length (the results of each shard); total{j} is
%   ((terms{1}{j} + terms{2}{j}) + terms{3}{j}) + ..., so that a given shard
%   layout always gives the same bits. Used by the parallel path.
%
%   See also quillon_parPseudoLik, quillon_parObjective.
  total = terms{1};
  for k = 2:numel(terms)
    for j = 1:numel(total)
      total{j} = total{j} + terms{k}{j};
    end
  end
end
