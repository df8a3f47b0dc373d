function varargout = Quillon_paramLikCurv(varargin)
%Quillon_paramLikCurv  Negative log pseudo-likelihood of the two-state model straight from its parameters, gradient, curvature.
%
%   f = Quillon_paramLikCurv(theta, nodeFeatures, edgeFeatures, labels, ...
%       edgeEnds, nodeEdgeStart, nodeEdgeList, tied)
%   [f, g] = Quillon_paramLikCurv(...)
%   [f, g, H] = Quillon_paramLikCurv(..., nThreads)
%   scores the parameters theta of the two-state pairwise model against
%   fully labelled instances: for every instance and node, minus the log
%   probability of the node's label given its neighbours' labels, summed.
%   The log-linear potentials are formed from theta term by term and never
%   stored:
%     log potential of node n in state 1     = w_n' * nodeFeatures(i, :, n)'
%     log potential of edge e, equal states  = v_e' * edgeFeatures(i, :, e)'
%   (state 2 and unequal states: 0), the model of quillon_potentials. f and
%   g equal those of Quillon_condLikCurv on these potentials within
%   rounding. g is the gradient and H the exact Hessian of f, in the layout
%   of theta. The curvature is computed only for three results. No argument
%   changes.
%
%   Threads: the instances are summed in fixed blocks, the blocks in block
%   order, and the curvature node by node in node order, so the results
%   are the same bits for every nThreads.
%
%   Arguments (double arrays real and full; int32 arrays real)
%     theta         double vector [nodeParams(:); edgeParams(:)]
%                   (quillon_packParams): tied, nNodeFeatures + nEdgeFeatures
%                   values; untied, nNodeFeatures*nNodes +
%                   nEdgeFeatures*nEdges, node n's weights then edge e's in
%                   column order.
%     nodeFeatures  double, nInstances x nNodeFeatures x nNodes (a matrix is
%                   taken as one node). Gives the counts.
%     edgeFeatures  double, nInstances x nEdgeFeatures x nEdges; without
%                   edges any empty double array.
%     labels        int32, nInstances x nNodes, the observed states 1 or 2.
%     edgeEnds, nodeEdgeStart, nodeEdgeList  int32, the graph as for
%                   Quillon_condLikCurv (quillon_graph makes them); read only.
%     tied          real numeric or logical scalar, truncated toward zero:
%                   nonzero shares one weight vector among all nodes and one
%                   among all edges.
%     nThreads      optional, a count of threads; 0 or left out: the
%                   machine's cores; more than 256 are taken as 256.
%
%   Results
%     f  double scalar.
%     g  double column, numel(theta) values.
%     H  numel(theta) x numel(theta), symmetric: tied a full double matrix;
%        untied a real sparse matrix holding only the blocks that can be
%        nonzero (node n with itself, node n with its edges, two edges that
%        share an end), so that an untied model of a large graph fits.
%
%   Errors (identifier Quillon:invalidArgument, Quillon:tooLarge for counts
%   past 32 bits)
%     Eight or nine arguments and at most three results; every class and
%     shape above, theta of exactly the layout's count; labels 1 or 2; a
%     consistent graph structure; tied and nThreads with a 32-bit truncation,
%     nThreads not negative. A failed call changes nothing.
%
%   Example:
%     % Two nodes, one edge 1 -> 2, one feature each, tied, labels (1, 2).
%     [f, g, H] = Quillon_paramLikCurv([log(2); log(3)], ones(1, 1, 2), 1, ...
%         int32([1 2]), int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1)
%     % f = log(35/2), g = [-3/5 + 6/7; 3/5 + 6/7],
%     % H = (6/25 + 6/49) * [1 0; 0 1] + (6/49 - 6/25) * [0 1; 1 0]
%
%   See also quillon_pseudoLik, Quillon_condLikCurv, quillon_packParams.
  quillon_notBuilt(mfilename('fullpath'));
