function varargout = Quillon_chainDraw(varargin)
%Quillon_chainDraw  One approximate joint sample of a discrete pairwise model by Gibbs sweeps.
%
%   sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, nodeEdgeList, nSweeps)
%   starts every node in a uniformly drawn state and then runs nSweeps sweeps
%   of single-site conditional resampling (systematic-scan Gibbs sampling):
%   each sweep visits nodes 1 to nNodes in order and draws each node's new
%   state from its distribution given the current states of its neighbours,
%   proportional to its node potential times the potentials of its edges.
%   A neighbour numbered below the node already carries its state from the
%   same sweep.
%
%   sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, nodeEdgeList, nSweeps, start)
%   starts from the given state instead and draws nothing for it, so a chain
%   continues where an earlier call stopped: for the same stream, k sweeps
%   and then m sweeps from their result equal one call of k + m sweeps, bit
%   for bit. With nSweeps 0 or less the sample is start itself.
%
%   Arguments
%     nodePot        double, nNodes x maxState: nodePot(n, s) is the potential
%                    of node n in state s. Its size fixes nNodes and maxState.
%     edgePot        double, maxState x maxState x nEdges: edgePot(s1, s2, e) is
%                    the potential of edge e with its first end (edgeEnds(e, 1))
%                    in state s1 and its second end in state s2. Any empty
%                    array will do when there are no edges.
%     edgeEnds       int32, nEdges x 2: the two end nodes of every edge, 1..nNodes.
%                    Without edges any empty int32 array, int32([]) included.
%     nStates        int32, nNodes entries, each 1..maxState: node n has the
%                    states 1..nStates(n); entries of the potentials past them
%                    are never read.
%     nodeEdgeStart  int32, at least nNodes+1 entries: the edges of node n are
%                    nodeEdgeList(nodeEdgeStart(n) : nodeEdgeStart(n+1)-1).
%                    Starts at 1, non-decreasing, ends at most at 2*nEdges+1.
%     nodeEdgeList   int32, at least 2*nEdges entries: edge numbers 1..nEdges
%                    grouped by node, every edge once in the group of each of
%                    its two ends (a self-loop twice in its node's group), so
%                    that the groups cover exactly 2*nEdges entries.
%     nSweeps        a real numeric or logical scalar (int32(3), true, 2.9...),
%                    or a double array of which the first element is read;
%                    truncated toward zero it is the number of sweeps (2.9
%                    runs two). 0 or less runs none, and the sample is the
%                    initial state.
%     start          (optional) int32, one state per node, 1..nStates(n): an
%                    nNodes x 1 column as the result is, or a 1 x nNodes row
%                    (int32([]) too without nodes). Only read.
%
%   Result
%     sample         int32, nNodes x 1: the state of every node, 1..nStates(n),
%                    after the last sweep.
%
%   Random numbers
%     The draws come from the C library's rand() stream of the process, not
%     from Octave's or MATLAB's own generators: one value r per node for the
%     initial state (r mod nStates(n)), none when start is given, and one
%     per node update, taken as
%     r / (RAND_MAX + 1) in [0, 1). The function never seeds the stream, so
%     consecutive calls continue it. A node takes the first state whose
%     running sum of conditional probabilities is strictly greater than the
%     draw, so a state of probability 0 is never drawn. The scale follows the
%     platform's RAND_MAX, so samples differ between platforms.
%
%   Degenerate potentials
%     Potentials are meant to be nonnegative with a positive, finite total in
%     every update. When a node's conditional potentials sum to 0, overflow,
%     or are infinite or NaN, so that no state can be drawn, the node keeps
%     its current state; this is not reported, and the sample always holds
%     valid states.
%
%   Arguments are left as they were
%     No argument changes: the index arrays edgeEnds, nodeEdgeStart and
%     nodeEdgeList are read, never written, so the same arrays (variables,
%     the fields of a struct such as the one quillon_graph makes, constants
%     in code) serve any number of calls, and one array may be passed for
%     several of them.
%
%   Errors (identifier Quillon:invalidArgument)
%     Seven or eight input arguments and at most one output; nodePot a real full double
%     matrix; edgePot a real full double array of the size above; edgeEnds,
%     nStates, nodeEdgeStart and nodeEdgeList real int32 arrays of the sizes
%     and values above, forming a consistent graph (every edge listed once under
%     each of its ends); nSweeps as above with a finite value that fits 32
%     bits (char, cell, struct, function handle, complex and sparse values are
%     refused); start a real int32 vector of nNodes entries, each from 1 to
%     its node's nStates (the message names the first node outside). A
%     message about a class names the class passed.
%
%   Example:
%     % Two nodes joined by one edge: node 1 can only be in state 1 and node 2
%     % only in state 2, whatever the random numbers.
%     nodePot = [1 0; 0 1];
%     edgePot = ones(2, 2, 1);
%     edgeEnds = int32([1 2]);
%     sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, int32([2 2]), ...
%                                int32([1 2 3]), int32([1 1]), 1)   % [1; 2]
%     % A chain continued from its end: 3 sweeps, then 4 more from there,
%     % are the 7 sweeps of one call for the same seed.
%     G = {edgePot * 2, int32([1 2]), int32([2 2]), int32([1 2 3]), int32([1 1])};
%     Quillon_seedDraws(5); whole = Quillon_chainDraw(ones(2, 2), G{:}, 7);
%     Quillon_seedDraws(5); part = Quillon_chainDraw(ones(2, 2), G{:}, 3);
%     isequal(Quillon_chainDraw(ones(2, 2), G{:}, 4, part), whole)   % true
%
%   See also Quillon_condLikCurv, Quillon_linkCovariates.
  quillon_notBuilt(mfilename('fullpath'));
