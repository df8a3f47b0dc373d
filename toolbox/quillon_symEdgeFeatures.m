function [edgeFeatures, names] = quillon_symEdgeFeatures(G, nodeFeatures, varargin)
%quillon_symEdgeFeatures  Edge features that do not depend on the order of an edge's ends, with one bias column.
%
%   edgeFeatures = quillon_symEdgeFeatures(G, nodeFeatures)
%   edgeFeatures = quillon_symEdgeFeatures(G, nodeFeatures, kinds)
%   [edgeFeatures, names] = quillon_symEdgeFeatures(...)
%   builds, for every edge e with ends i = G.edgeEnds(e, 1) and
%   j = G.edgeEnds(e, 2) and every instance, the columns of the kinds asked
%   for, in the order given:
%     'bias'      one column of ones (once, whatever the node features hold);
%     'absDiff'   abs(x_i - x_j) for each node feature;
%     'product'   x_i .* x_j;
%     'sum'       x_i + x_j.
%   kinds is a char name or a cell of them; default {'bias', 'absDiff'}.
%   A node feature that has one value over all instances and nodes (a bias
%   column of nodeFeatures) is left out of 'absDiff', 'product' and 'sum': it
%   would give a column of zeros or a copy of the bias. Every column is
%   symmetric in i and j, so listing an edge the other way round changes
%   nothing, and a fit on them gives one weight per feature for both ends.
%
%   Which to use when
%     'absDiff'   the usual choice for images: how strongly neighbours
%                 agree, weakened across a contrast (a large difference);
%     'product'   for centred features, agreement in sign: both ends dark
%                 or both light couple more than a dark and a light one;
%     'sum'       coupling that depends on the level of the pair;
%     'bias'      the coupling every edge has; with only 'bias' the model
%                 is the plain grid model with one coupling weight.
%   quillon_edgeFeatures (both ends' features, first end then second) fits
%   when the order of the ends means something (e.g. the first end above or
%   left of the second); there a bias column of nodeFeatures appears twice,
%   and the tied model has a singular curvature (quillon_fit copes).
%
%   Arguments
%     G             a graph struct from quillon_graph.
%     nodeFeatures  real full double, nInstances x nNodeFeatures x G.nNodes.
%     kinds         char or cell of char, from 'bias', 'absDiff', 'product'
%                   and 'sum', each at most once.
%
%   Results
%     edgeFeatures  double, nInstances x nEdgeFeatures x G.nEdges, the
%                   edgeFeatures of quillon_pseudoLik, quillon_potentials and
%                   quillon_fit.
%     names         1 x nEdgeFeatures cell: 'bias', 'absDiff(k)',
%                   'product(k)', 'sum(k)' with k the node feature's column.
%
%   Errors (identifier Quillon:invalidArgument): two or three arguments;
%   G not a graph struct as quillon_graph makes it (the message names the
%   field); nodeFeatures not a real full double array of G.nNodes pages;
%   kinds unknown or repeated. No argument changes.
%
%   Example:
%     G = quillon_graph([1 2; 2 3], 3);
%     X = reshape([1 5 1 2 1 4], 1, 2, 3);          % a bias column and one feature
%     [Z, names] = quillon_symEdgeFeatures(G, X, {'bias', 'absDiff', 'product'});
%     squeeze(Z)'                                   % [1 3 10; 1 2 8]
%     strjoin(names, ' ')                           % 'bias absDiff(2) product(2)'
%     R = quillon_graph([2 1; 3 2], 3);             % the same edges, ends swapped
%     isequal(quillon_symEdgeFeatures(R, X), quillon_symEdgeFeatures(G, X))   % true
%
%   See also quillon_edgeFeatures, quillon_fit, quillon_pseudoLik, quillon_graph.
  if nargin < 2 || nargin > 3
    error('Quillon:invalidArgument', ['quillon_symEdgeFeatures takes G, nodeFeatures ' ...
          'and optionally kinds; it got %d arguments.'], nargin);
  end
  kinds = {'bias', 'absDiff'};
  if nargin == 3
    kinds = varargin{1};
  end
  quillon_requireGraph(G);   % first: the edge count below reads G
  [nodeFeatures, ~] = quillon_requireFeatures(G, nodeFeatures, zeros(size(nodeFeatures, 1), ...
                                                                   0, G.nEdges));
  kinds = kindList(kinds);
  [nInstances, nNodeFeatures, ~] = size(nodeFeatures);
  varying = find(arrayfun(@(k) ~isConstant(nodeFeatures(:, k, :)), 1:nNodeFeatures));
  ends = double(G.edgeEnds);
  xi = nodeFeatures(:, varying, ends(:, 1));
  xj = nodeFeatures(:, varying, ends(:, 2));
  parts = cell(1, numel(kinds));
  labels = cell(1, numel(kinds));
  for k = 1:numel(kinds)
    switch kinds{k}
      case 'bias'
        parts{k} = ones(nInstances, 1, G.nEdges);
        labels{k} = {'bias'};
      case 'absDiff'
        parts{k} = abs(xi - xj);
      case 'product'
        parts{k} = xi .* xj;
      case 'sum'
        parts{k} = xi + xj;
    end
    if ~strcmp(kinds{k}, 'bias')
      labels{k} = arrayfun(@(c) sprintf('%s(%d)', kinds{k}, c), varying, 'UniformOutput', false);
    end
  end
  edgeFeatures = cat(2, zeros(nInstances, 0, G.nEdges), parts{:});
  names = [{}, labels{:}];
end

function yes = isConstant(column)
  yes = isempty(column) || all(column(:) == column(1));
end

function kinds = kindList(kinds)
  known = {'bias', 'absDiff', 'product', 'sum'};
  if ischar(kinds)
    kinds = {kinds};
  end
  if ~(iscell(kinds) && all(cellfun(@ischar, kinds(:))) && ...
       all(ismember(kinds(:), known)) && numel(unique(kinds(:))) == numel(kinds))
    error('Quillon:invalidArgument', ['quillon_symEdgeFeatures: Parameter ''kinds'' has to ' ...
          'name kinds from ''bias'', ''absDiff'', ''product'' and ''sum'', each at most ' ...
          'once (a char or a cell of them).']);
  end
  kinds = kinds(:)';
end
