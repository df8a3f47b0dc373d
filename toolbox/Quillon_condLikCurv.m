function varargout = Quillon_condLikCurv(varargin)
%Quillon_condLikCurv  Negative log pseudo-likelihood of a two-state model, its gradient and curvature.
%
%   objective = Quillon_condLikCurv(nodeGrad, edgeGrad, unused3, unused4, ...
%       nodeFeatures, edgeFeatures, labels, nodePot, edgePot, edgeEnds, ...
%       nodeEdgeStart, nodeEdgeList, tied, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv)
%   scores a pairwise model with two states per node against fully labelled
%   instances. For every instance and node it forms the distribution of the
%   node's state given the observed labels of its neighbours, and returns the
%   sum over instances and nodes of minus the log probability of the node's
%   own label. It ADDS the gradient of that sum into nodeGrad and edgeGrad and
%   its curvature into nodeNodeCurv, edgeEdgeCurv and edgeNodeCurv, in place
%   (see In place). The index arrays are left as they were.
%
%   [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] = ...
%       Quillon_condLikCurv(...same 16 arguments...)
%   with two to six results, works on copies: every result is the passed
%   array's values plus this call's contributions, and no argument changes.
%   This is the form to use in ordinary code.
%
%   Parametrisation
%     The gradient and curvature are those of potentials built as
%       nodePot(n, 1, i)    = exp(nodeParams(n)' * nodeFeatures(i, :, n)')
%       nodePot(n, 2, i)    = 1
%       edgePot(s, s, e, i) = exp(edgeParams(e)' * edgeFeatures(i, :, e)')
%       edgePot(s, t, e, i) = 1 for s ~= t
%     node parameters on state 1, edge parameters on equal end states. The
%     potentials are taken as given; no parameter is evaluated.
%     tied nonzero: one node parameter vector (nNodeFeatures weights) shared
%       by all nodes and one edge parameter vector (nEdgeFeatures) by all
%       edges. nNodeParams = nNodeFeatures, nEdgeParams = nEdgeFeatures.
%     tied zero: every node and every edge has its own vector; node n's
%       weights are nodeGrad(:, n) of an nNodeFeatures x nNodes array, edge
%       e's are edgeGrad(:, e) of an nEdgeFeatures x nEdges array.
%       nNodeParams = nNodeFeatures*nNodes, nEdgeParams = nEdgeFeatures*nEdges.
%
%   Arguments (double arrays real and full; int32 arrays real)
%     nodeGrad      double, at least nNodeParams entries; accumulated.
%     edgeGrad      double, at least nEdgeParams entries; accumulated.
%     unused3, unused4  any arrays; never read.
%     nodeFeatures  double, nInstances x nNodeFeatures x nNodes (a matrix is
%                   taken as one node). Gives the counts.
%     edgeFeatures  double, nInstances x nEdgeFeatures x nEdges, as made by
%                   Quillon_linkCovariates.
%     labels        int32, nInstances x nNodes, the observed states 1 or 2.
%     nodePot       double, nNodes x 2 x nInstances.
%     edgePot       double, 2 x 2 x nEdges x nInstances; edgePot(s1, s2, e, i)
%                   has s1 the state of the edge's first end.
%     edgeEnds      int32, nEdges x 2: the two end nodes of each edge, 1..nNodes.
%                   Without edges any empty int32 array, int32([]) included;
%                   edgeFeatures and edgePot may then be any empty double
%                   arrays (an edgeFeatures of nInstances x nEdgeFeatures x 0
%                   still gives nEdgeFeatures, any other empty one none).
%     nodeEdgeStart int32, at least nNodes+1 entries: the edges of node n are
%                   nodeEdgeList(nodeEdgeStart(n) : nodeEdgeStart(n+1)-1).
%                   Starts at 1, non-decreasing, ends at most at 2*nEdges+1.
%     nodeEdgeList  int32, at least 2*nEdges entries: edge numbers 1..nEdges
%                   grouped by node, every edge once in the group of each of
%                   its two ends (a self-loop twice in its node's group), so
%                   that the groups cover exactly 2*nEdges entries.
%     tied          real numeric or logical scalar, truncated toward zero:
%                   0.5 selects the untied layout, -1 the tied one.
%     nodeNodeCurv  double, at least nNodeParams^2 entries; accumulated.
%     edgeEdgeCurv  double, at least nEdgeParams^2 entries; accumulated.
%     edgeNodeCurv  double, at least nEdgeParams*nNodeParams entries;
%                   accumulated.
%     The curvature arrays are column-major nNodeParams x nNodeParams,
%     nEdgeParams x nEdgeParams and nEdgeParams x nNodeParams (edge rows,
%     node columns): the exact Hessian blocks of objective.
%
%   Objective and gradients only
%     Pass [] for all three of nodeNodeCurv, edgeEdgeCurv and edgeNodeCurv to
%     skip the curvature: objective, nodeGrad and edgeGrad are those of the
%     full call, bit for bit, at the cost of the gradient alone (the untied
%     edgeEdgeCurv of a large graph is very large). NaNs agree as well:
%     either call returns every NaN among the three as the one quiet NaN
%     0x7ff8000000000000 (Octave's NaN), whatever the sign of the NaN
%     potentials or features it came from. With two to six results
%     the three curvature results are then empty. Some empty and some not is
%     an error, as for any curvature array that is too small. Such a call
%     takes a workspace of at most 32 MB for its duration (each term's
%     weights and, tied, a copy of the features), so that it reads the
%     features in the order they lie in memory; a host that cannot give it
%     ends the call with its out-of-memory error and nothing changed.
%
%   Results
%     objective     double scalar: sum of log Z - log condPot(label) over all
%                   instances and nodes. Z = 0 or a zero potential gives
%                   Inf or NaN, and these reach the accumulators.
%     nodeGrad ... edgeNodeCurv (two to six results): new arrays of the
%                   shapes passed, holding entry values plus contributions.
%
%   In place (one result or none)
%     nodeGrad, edgeGrad and the three curvature arrays are added to, never
%     cleared; no other argument changes. In Octave the writes also show in
%     every other variable that shares the array's data (after b = a, both
%     change), which is why the form with two or more results exists. The
%     writes go into whatever data Octave hands
%     the function, which is not always your variable: an accumulator written
%     as a constant in a loop or function (g = [0 0]; e = 0;) shares its data
%     with the code, so that every pass adds onto the sums of the passes
%     before ([-0.6 0.75], then [-1.2 1.5], ...); a range (0:1) or a diagonal
%     matrix (eye(2)) is handed over as a temporary copy, and the sums are
%     lost. No extension can see either. Pass accumulators made afresh, such
%     as zeros(2, 1), or use the form with two or more results. In place, no
%     accumulator may share data with another accumulator or with nodeFeatures,
%     edgeFeatures, nodePot or edgePot (c = zeros(1) passed as all three
%     curvature arrays is refused, where it would receive the three blocks
%     added together).
%
%   Arguments are left as they were
%     labels, edgeEnds, nodeEdgeStart and nodeEdgeList are read, never
%     written, in both forms: the same arrays (variables, the fields of a
%     struct such as the one quillon_graph makes, constants in code) serve
%     any number of calls, and one array may be passed for several of them.
%
%   Errors (identifier Quillon:invalidArgument, Quillon:tooLarge for counts
%   past 32 bits)
%     Sixteen arguments and at most six results; every class and shape above;
%     labels 1 or 2; a consistent graph structure; a tied value with a 32-bit
%     truncation (not NaN or Inf). A message about a class names the class
%     passed. A failed call changes no argument.
%
%   Example:
%     % Two nodes, one edge 1 -> 2, one feature each, untied.
%     labels = int32([1 2]); edgeEnds = int32([1 2]);
%     nodeEdgeStart = int32([1; 2; 3]); nodeEdgeList = int32([1; 1]);
%     nodePot = [2 1; 1 1]; edgePot = [3 1; 1 3];
%     [f, nodeGrad, edgeGrad] = Quillon_condLikCurv(zeros(1, 2), zeros(1), [], [], ...
%         ones(1, 1, 2), 1, labels, nodePot, edgePot, edgeEnds, nodeEdgeStart, ...
%         nodeEdgeList, 0, zeros(2), zeros(1), zeros(1, 2))
%     % f = log(10), nodeGrad = [-3/5 3/4], edgeGrad = 27/20; labels is still [1 2]
%
%   See also Quillon_linkCovariates, Quillon_chainDraw.
  quillon_notBuilt(mfilename('fullpath'));
