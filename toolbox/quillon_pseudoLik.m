function [f, g, H] = quillon_pseudoLik(G, theta, nodeFeatures, edgeFeatures, labels, tied, nThreads)
%quillon_pseudoLik  Negative log pseudo-likelihood of the two-state model over one parameter vector, with gradient and Hessian; changes nothing.
%
%   f = quillon_pseudoLik(G, theta, nodeFeatures, edgeFeatures, labels, tied)
%   [f, g] = quillon_pseudoLik(...)
%   [f, g, H] = quillon_pseudoLik(...)
%   [...] = quillon_pseudoLik(..., tied, nThreads)
%   scores the parameters theta of the two-state pairwise model on the
%   graph G against the labelled instances: the potentials are those of
%   quillon_potentials(G, theta, nodeFeatures, edgeFeatures, tied), and f is
%   the sum over instances and nodes of minus the log probability of each
%   node's label given its neighbours' labels, computed by
%   Quillon_paramLikCurv straight from theta (no potential array is made).
%   g is the gradient of f and H its exact Hessian, in the layout of theta.
%   With fewer than three results the curvature is not computed at all.
%   Ready for a Newton step, theta = theta - H \ g, or as the objective of
%   an optimiser: @(t) quillon_pseudoLik(G, t, X, Z, y, true).
%
%   The call runs on nThreads threads (default 0: all the machine's cores);
%   the results are the same bits for every thread count. No argument of
%   the call changes, G included.
%
%   Arguments
%     G             a graph struct from quillon_graph.
%     theta         real double vector [nodeParams(:); edgeParams(:)]
%                   (quillon_packParams):
%                     tied:   nNodeFeatures + nEdgeFeatures values;
%                     untied: nNodeFeatures*G.nNodes + nEdgeFeatures*G.nEdges,
%                             node n's weights then edge e's in column order.
%     nodeFeatures  double, nInstances x nNodeFeatures x G.nNodes.
%     edgeFeatures  double, nInstances x nEdgeFeatures x G.nEdges, or [] for
%                   quillon_edgeFeatures(G, nodeFeatures), made on every call
%                   (make it once when calling in a loop).
%     labels        nInstances x G.nNodes, the observed states 1 or 2 of
%                   every node in every instance; int32, or any full numeric
%                   or logical array holding only 1 and 2.
%     tied          true (default when omitted): one weight vector shared
%                   by all nodes and one by all edges; false: every node and
%                   every edge has its own.
%     nThreads      a count of threads, 0 (default) for the machine's cores.
%
%   Results
%     f  double scalar; Inf or NaN where a potential of an observed label
%        is 0 or overflows.
%     g  double column, numel(theta) values.
%     H  numel(theta) x numel(theta), symmetric. Tied: a full double
%        matrix. Untied: a SPARSE double matrix holding only the blocks that
%        can be nonzero (a node with itself and with its edges, two edges
%        that share an end), so that H \ g works on large graphs (a 32 x 32
%        grid with 5 node and 10 edge features: 25,000 parameters, about
%        1.8 million entries). full(H) gives the dense matrix.
%
%   Errors (identifier Quillon:invalidArgument): those of
%   quillon_unpackParams and quillon_potentials (G is checked first, the
%   message naming its field); labels other than 1 and 2, or sparse; and
%   every error of Quillon_paramLikCurv (nThreads negative or not a
%   scalar). No argument changes.
%
%   Example:
%     % Two nodes, one edge, one node and one edge feature; labels (1, 2); tied.
%     G = quillon_graph([1 2], 2);
%     f = quillon_pseudoLik(G, [log(2); log(3)], ones(1, 1, 2), ones(1, 1, 1), [1 2], true)
%     % log(35/2): node 1 has (2, 3) given label 1, node 2 (6, 1) given label 1
%     % Newton steps on a chain of 5 nodes
%     G = quillon_graph('grid', 5, 1);
%     X = reshape(sin(1:150), 30, 1, 5);          % 30 instances, 1 feature
%     y = 1 + (reshape(cos(1:150), 30, 5) > 0);   % labels 1 or 2
%     theta = zeros(3, 1);                        % 1 node weight, 2 edge weights
%     for k = 1:8, [f, g, H] = quillon_pseudoLik(G, theta, X, [], y); theta = theta - H \ g; end
%     norm(g) < 1e-9                              % true
%     % Untied: H is sparse
%     [f, g, H] = quillon_pseudoLik(G, zeros(13, 1), X, [], y, false);
%     issparse(H)                                 % true
%
%   See also quillon_potentials, quillon_packParams, quillon_unpackParams, Quillon_paramLikCurv.
  if nargin < 7
    nThreads = 0;
  end
  if nargin < 6
    tied = true;
  end
  if nargin < 5
    error('Quillon:invalidArgument', ['Five to seven input arguments required: G, theta, ' ...
          'nodeFeatures, edgeFeatures (or []), labels, tied and nThreads.']);
  end
  [nodeFeatures, edgeFeatures] = quillon_requireFeatures(G, nodeFeatures, edgeFeatures);
  % theta and tied against the layout, with the toolkit's messages.
  quillon_splitParams(G, theta, size(nodeFeatures, 2), size(edgeFeatures, 2), tied);
  labels = labelArray(labels, size(nodeFeatures, 1), G.nNodes);
  args = {theta(:), nodeFeatures, edgeFeatures, labels, G.edgeEnds, G.nodeEdgeStart, ...
          G.nodeEdgeList, double(tied), nThreads};
  if nargout < 2
    f = Quillon_paramLikCurv(args{:});
  elseif nargout < 3
    [f, g] = Quillon_paramLikCurv(args{:});
  else
    [f, g, H] = Quillon_paramLikCurv(args{:});
  end
end

function labels = labelArray(labels, nInstances, nNodes)
  % int32 as it is (the extension checks its values); other classes only
  % when full and every value is exactly 1 or 2, so that no conversion
  % rounds a label into range.
  if isa(labels, 'int32')
    return;
  end
  if ~((isnumeric(labels) || islogical(labels)) && isreal(labels) && ~issparse(labels) && ...
       all(labels(:) == 1 | labels(:) == 2))
    error('Quillon:invalidArgument', ['Parameter ''labels'' has to hold the states 1 and 2 ' ...
          'only (nInstances x nNodes = %d x %d; int32, or a full numeric or logical array); ' ...
          'it is %s.'], nInstances, nNodes, quillon_describe(labels));
  end
  labels = int32(labels);
end
