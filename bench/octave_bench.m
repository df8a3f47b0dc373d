% Times each Quillon MEX function in octave-cli beside the vectorised Octave
% code a user would write instead, in one process, and the share of each call
% that its argument checks can take at most.
%
%   octave-cli --eval "addpath('BUILD/octave'); run('bench/octave_bench.m')"
%
% Optional variables set before the run: quillonBenchRounds (default 7),
% quillonBenchCsv, a file that receives the table's lines as CSV, and
% quillonBenchOnly = 'pseudoLik', which runs only the rows of quillon_pseudoLik
% against the vectorised Octave peer (about a minute):
%
%   octave-cli --eval "addpath('/abs/BUILD/octave'); quillonBenchOnly = 'pseudoLik'; run('bench/octave_bench.m')"
%
% Every row runs its contenders (the MEX call, the peer, the rejected calls
% below) in interleaved rounds: a warm-up round, then the rounds, each calling
% every contender once, forward in odd rounds and backward in even ones. A
% ratio is formed in each round from that round's times; the table gives its
% median and range. A goal is met when the median's interval (2nd to 6th of 7
% ordered rounds) meets it, not met when none of the interval does, and 'on
% the goal' when the interval straddles it. The Octave
% peers are checked against the MEX results before they are timed. One line
% of progress per row goes to stderr.
%
% Argument checks: the graphical gateways scan their index arrays (ranges and
% graph consistency) before any work. Each is timed twice more, rejected: once
% with an index array whose LAST entry is invalid, so that every check runs to
% the end and the call is rejected before any conversion or work, and once
% with its first argument of the wrong class, rejected by the first check.
% Both pay Octave's call and error overhead, and each measurement times 20
% of them in a row; their difference is the cost of
% the checks, given as a share of the accepted call. The projection gateways
% check classes, shapes and tau only, a cost that does not grow with n: their
% bound is the time of the same call on a 1-element b.
%
% The sampler: one call of 100 sweeps on a 1e4-node model, per node update,
% against the generator's floor inside Octave: a call without sweeps on 1e5
% nodes without edges and with one state, per node, which makes one rand()
% call per node (the C++ suite times the same call beside a loop of rand()
% calls). Its checks are held against a call of 10 sweeps.

1;

% times(r, j): seconds per unit of contender j in round r. calls{j} is
% {function, units, repeats}: each measurement times `repeats` calls in a row.
function times = interleaved(calls, rounds)
  k = numel(calls);
  times = zeros(rounds, k);
  for r = 0:rounds
    order = 1:k;
    if mod(r, 2) == 0, order = k:-1:1; end
    for j = order
      [f, units, repeats] = calls{j}{:};
      tic;
      for q = 1:repeats
        f();
      end
      t = toc / (repeats * units);
      if r > 0, times(r, j) = t; end
    end
  end
end

% nodeEdgeList with its last entry spoiled: the last node lists its previous
% edge twice. The graph check runs to that entry, and the fault (an edge
% listed under one of its ends more often than it ends there) is worded
% without the scans of the reuse hint: the rejected call costs about the
% checks of an accepted one (a fault adds one scan of edgeEnds).
function badList = lateFault(g)
  badList = g.nodeEdgeList;
  assert(g.nodeEdgeStart(end) - g.nodeEdgeStart(end - 1) >= 2);
  badList(end) = badList(end - 1);
end

% Calls f, which must be rejected with an error.
function expectRejected(f)
  rejected = false;
  try
    f();
  catch
    rejected = true;
  end
  if ~rejected
    error('octave_bench:notRejected', 'the call was expected to be rejected');
  end
end

% The projection a user writes: sort, cumsum, and the last index above the threshold.
function x = sortProjection(b, tau)
  if sum(max(b, 0)) <= tau
    x = max(b, 0);
    return;
  end
  u = sort(b, 'descend');
  sv = cumsum(u);
  rho = find(u > (sv - tau) ./ (1:numel(u))', 1, 'last');
  theta = max((sv(rho) - tau) / rho, 0);
  x = max(b - theta, 0);
end

% The radius that keeps about `fraction` of the entries nonzero.
function tau = radiusKeeping(b, fraction)
  u = sort(b, 'descend');
  keep = max(1, floor(fraction * numel(b)));
  threshold = max(u(keep + 1), 0);
  tau = sum(max(u(1:keep) - threshold, 0));
end

% A side x side grid, 1-based as a caller writes it.
function g = makeGrid(side)
  first = []; second = [];
  for r = 0:side - 1
    for c = 0:side - 1
      n = c + side * r;
      if c + 1 < side, first(end + 1) = n; second(end + 1) = n + 1; end
      if r + 1 < side, first(end + 1) = n; second(end + 1) = n + side; end
    end
  end
  g.nNodes = side * side;
  g.nEdges = numel(first);
  g.edgeEnds = int32([first(:), second(:)] + 1);
  g.nodeEdges = cell(g.nNodes, 1);
  for e = 1:g.nEdges
    g.nodeEdges{first(e) + 1}(end + 1) = e;
    g.nodeEdges{second(e) + 1}(end + 1) = e;
  end
  g.nodeEdgeList = int32([g.nodeEdges{:}]');
  g.nodeEdgeStart = int32(cumsum([1; cellfun(@numel, g.nodeEdges)]));
end

% The pseudo-likelihood and its gradient a user writes: a loop over nodes,
% vectorised over instances. labels 1-based.
function [f, gNode, gEdge] = plPeer(nodeFeatures, edgeFeatures, labels, nodePot, edgePot, g, tied)
  [nI, nF, nN] = size(nodeFeatures);
  nEF = size(edgeFeatures, 2);
  ep = reshape(edgePot, 4, g.nEdges, nI);
  cols = (0:nI - 1)' * 4;
  if tied
    gNode = zeros(nF, 1); gEdge = zeros(nEF, 1);
  else
    gNode = zeros(nF, nN); gEdge = zeros(nEF, g.nEdges);
  end
  f = 0;
  for n = 1:nN
    p0 = reshape(nodePot(n, 1, :), nI, 1);
    p1 = reshape(nodePot(n, 2, :), nI, 1);
    edges = g.nodeEdges{n};
    for e = edges
      pe = reshape(ep(:, e, :), [], 1);
      a = g.edgeEnds(e, 1); b = g.edgeEnds(e, 2);
      if a == n
        yb = double(labels(:, b));
        p0 = p0 .* pe(cols + 1 + 2 * (yb - 1));
        p1 = p1 .* pe(cols + 2 + 2 * (yb - 1));
      else
        ya = double(labels(:, a));
        p0 = p0 .* pe(cols + ya);
        p1 = p1 .* pe(cols + ya + 2);
      end
    end
    y = labels(:, n);
    Z = p0 + p1;
    f = f + sum(log(Z) - log(p0 .* (y == 1) + p1 .* (y == 2)));
    q0 = p0 ./ Z; q1 = p1 ./ Z;
    cn = 1; if ~tied, cn = n; end
    gNode(:, cn) = gNode(:, cn) - nodeFeatures(:, :, n)' * ((y == 1) - q0);
    for e = edges
      a = g.edgeEnds(e, 1); b = g.edgeEnds(e, 2);
      same = labels(:, a) == labels(:, b);
      if a == n, nl = labels(:, b); else nl = labels(:, a); end
      q = q0 .* (nl == 1) + q1 .* (nl == 2);
      ce = 1; if ~tied, ce = e; end
      gEdge(:, ce) = gEdge(:, ce) - edgeFeatures(:, :, e)' * (same - q);
    end
  end
end


% A chain of `length` nodes, 1-based as a caller writes it.
function g = makeChain(length)
  g.nNodes = length;
  g.nEdges = length - 1;
  g.edgeEnds = int32([(1:length - 1)', (2:length)']);
  g.nodeEdges = arrayfun(@(n) [n - 1, n](([n - 1, n] >= 1) & ([n - 1, n] <= length - 1)), ...
                         (1:length)', 'UniformOutput', false);
  g.nodeEdgeList = int32([g.nodeEdges{:}]');
  g.nodeEdgeStart = int32(cumsum([1; cellfun(@numel, g.nodeEdges)]));
end

% One sweep in Octave, node by node: the user's loop.
function s = octaveSweep(nodePot, edgePot, g, s)
  for n = 1:g.nNodes
    p = nodePot(n, :);
    for e = g.nodeEdges{n}
      a = g.edgeEnds(e, 1); b = g.edgeEnds(e, 2);
      if a == n, p = p .* edgePot(:, s(b), e)'; else p = p .* edgePot(s(a), :, e); end
    end
    s(n) = find(cumsum(p / sum(p)) > rand(), 1);
  end
end

% A time ratio (MEX over peer) in words.
function w = words(ratio)
  if ratio < 1
    w = sprintf('%.2f x faster', 1 / ratio);
  else
    w = sprintf('%.2f x slower', ratio);
  end
end

function w = spreadWords(ratios)
  lo = min(ratios); hi = max(ratios);
  if hi < 1
    w = sprintf('%.2f–%.2f x faster', 1 / hi, 1 / lo);
  elseif lo >= 1
    w = sprintf('%.2f–%.2f x slower', lo, hi);
  else
    w = sprintf('%.2f x faster – %.2f x slower', 1 / lo, hi);
  end
end

% A distribution-free interval for the median of the rounds: the k-th
% smallest and k-th largest value, with the largest k for which it misses
% the true median with probability at most 15 % (2nd to 6th of 7: 87.5 %).
function [lo, hi] = medianInterval(values)
  s = sort(values(:));
  n = numel(s);
  k = 1;
  while k < floor((n + 1) / 2) && 2 * sum(arrayfun(@(i) nchoosek(n, i), 0:k)) / 2 ^ n <= 0.15
    k = k + 1;
  end
  lo = s(k);
  hi = s(n - k + 1);
end

% 'met' when the whole interval of the median meets the goal (the largest
% value that meets it), 'NOT met' when none of it does, 'on the goal' when
% it straddles the goal: one run cannot decide such a line, and two runs
% would fall on either side of it.
function v = verdictOf(values, goal)
  [lo, hi] = medianInterval(values);
  if hi <= goal
    v = 'met';
  elseif lo > goal
    v = 'NOT met';
  else
    v = 'on the goal';
  end
end

function v = worseVerdict(a, b)
  order = {'met', 'on the goal', 'NOT met'};
  v = order{max(find(strcmp(order, a)), find(strcmp(order, b)))};
end

% One table line: the MEX times against the peer's, round by round; checks
% holds the checks' share of the call in each round ([] for none); goalRatio
% is the largest time ratio that meets the goal ([] for none, Inf when only
% the checks are held to their bound).
function report(csvFile, name, workload, unit, scale, tMex, peerName, tPeer, checks, ...
                goalRatio, goalText)
  ratios = tMex ./ tPeer;
  med = median(ratios);
  checksText = '-';
  checksVerdict = 'met';
  if ~isempty(checks)
    [cLo, cHi] = medianInterval(checks);
    checksText = sprintf('%.2f %% (%.2f–%.2f %%)', 100 * median(checks), 100 * cLo, 100 * cHi);
    checksVerdict = verdictOf(checks, 0.05);
  end
  verdict = '-';
  if ~isempty(goalRatio)
    verdict = worseVerdict(verdictOf(ratios, goalRatio), checksVerdict);
  end
  [lo, hi] = medianInterval(ratios);
  fprintf('| %s (Octave) | %s | %s | %d | %.4g | %s | %.4g | %s (%s) | %s | %s | %s | %s |\n', ...
          name, workload, unit, numel(ratios), scale * median(tMex), peerName, ...
          scale * median(tPeer), words(med), spreadWords(ratios), spreadWords([lo hi]), ...
          checksText, goalText, verdict);
  if csvFile >= 0
    fprintf(csvFile, '%s (Octave),"%s",%s,%d,%.6g,"%s",%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,"%s",%s\n', ...
            name, workload, unit, numel(ratios), scale * median(tMex), peerName, ...
            scale * median(tPeer), med, min(ratios), max(ratios), lo, hi, goalText, verdict);
  end
  fprintf(stderr, '  %s, %s: %d rounds\n', name, workload, numel(ratios));
end

% A toolkit function (t(:, 1)) against the same work by hand around the raw
% call (t(:, 2)): the wrapper may add at most 5 %.
function toolkitRow(csvFile, name, workload, t)
  report(csvFile, name, workload, 's/call', 1, t(:, 1), 'by hand around the raw call', ...
         t(:, 2), [], 1.05, 'at most 5 % slower than by hand');
end

% The pseudo-likelihood from a parameter vector, as a fit calls it: [f, g]
% of quillon_pseudoLik on a 32 x 32 grid, 5 node and 10 edge features, tied
% and untied, at 800 and 100 instances, beside the vectorised Octave code a
% user writes for the same objective (bench/quillon_vectorPseudoLik.m, the
% peer of the verdicts), the raw Quillon_condLikCurv call on potentials made
% beforehand (the kernel's part of the call) and the loop over nodes
% (plPeer, after quillon_potentials, from the same theta). When
% quillon_pseudoLik takes a thread count (a seventh argument), it is timed on
% one thread and on all cores, else as it runs. Goals at 800 instances: at
% least 10 x the peer on one thread; on all cores at least 40 x the peer on
% 15 cores or more (40 x cores / 15 on fewer), and a speed-up over one
% thread of at least 0.7 x the cores.
function plikRows(csvFile, rounds)
  G = quillon_graph('grid', 32, 32);
  loopGraph = G;   % plPeer reads each node's edges from a cell
  loopGraph.nodeEdges = arrayfun(@(n) double(G.nodeEdgeList(G.nodeEdgeStart(n):G.nodeEdgeStart(n + 1) - 1))', ...
                                 (1:G.nNodes)', 'UniformOutput', false);
  cores = nproc();
  threaded = nargin('quillon_pseudoLik') >= 7;
  nF = 5; nEF = 10;
  allGoal = 40 * min(1, cores / 15);
  randn('seed', 25); rand('seed', 25);
  for nI = [800 100]
    X = randn(nI, nF, G.nNodes);
    Z = randn(nI, nEF, G.nEdges);
    labels = int32(1 + (rand(nI, G.nNodes) > 0.5));
    for tied = [true false]
      if tied
        np = nF; nep = nEF;
      else
        np = nF * G.nNodes; nep = nEF * G.nEdges;
      end
      theta = 0.3 * randn(np + nep, 1);
      if threaded
        one = @() twoResults(@() quillon_pseudoLik(G, theta, X, Z, labels, tied, 1));
        all = @() twoResults(@() quillon_pseudoLik(G, theta, X, Z, labels, tied, 0));
        oneText = 'one thread'; allText = sprintf('all %d cores', cores);
      else
        one = @() twoResults(@() quillon_pseudoLik(G, theta, X, Z, labels, tied));
        all = [];
        oneText = 'as it runs (no thread count)';
      end
      [nodePot, edgePot] = quillon_potentials(G, theta, X, Z, tied);
      raw = @() Quillon_condLikCurv(zeros(np, 1), zeros(nep, 1), [], [], X, Z, labels, ...
          nodePot, edgePot, G.edgeEnds, G.nodeEdgeStart, G.nodeEdgeList, double(tied), [], [], []);
      peer = @() twoResults(@() quillon_vectorPseudoLik(G, theta, X, Z, labels, tied));
      loop = @() loopObjective(G, loopGraph, theta, X, Z, labels, tied);

      % The contenders compute the same objective before any is timed.
      [f, g] = quillon_pseudoLik(G, theta, X, Z, labels, tied);
      [fPeer, gPeer] = quillon_vectorPseudoLik(G, theta, X, Z, labels, tied);
      assert(abs(fPeer - f) <= 1e-12 * abs(f) && max(abs(gPeer - g)) <= 1e-12 * max(abs(g)));
      [fRaw, gNode, gEdge] = raw();
      assert(abs(fRaw - f) <= 1e-12 * abs(f) && max(abs([gNode; gEdge] - g)) <= 1e-12 * max(abs(g)));
      [fLoop, gLoop] = loopObjective(G, loopGraph, theta, X, Z, labels, tied);
      assert(abs(fLoop - f) <= 1e-8 * abs(f) && max(abs(gLoop - g)) <= 1e-8 * max(abs(g)));
      if threaded
        [fOne, gOne] = quillon_pseudoLik(G, theta, X, Z, labels, tied, 1);
        assert(abs(fOne - f) <= 1e-12 * abs(f) && max(abs(gOne - g)) <= 1e-12 * max(abs(g)));
      end

      % Several calls per measurement where a call is short.
      repeats = 1 + 2 * (nI < 800);
      calls = {{one, 1, repeats}, {peer, 1, repeats}, {raw, 1, repeats}, {loop, 1, 1}};
      if threaded, calls{end + 1} = {all, 1, repeats}; end
      t = interleaved(calls, rounds);
      workload = sprintf('32x32, %d/%d feat, %d inst, tied=%d, [f, g]', nF, nEF, nI, tied);
      goalOne = []; goalAll = []; goalOneText = '-'; goalAllText = '-';
      if nI == 800
        goalOne = 1 / 10; goalOneText = 'at least 10 x faster on one thread';
        goalAll = 1 / allGoal;
        goalAllText = sprintf('at least %.3g x faster on all %d cores', allGoal, cores);
      end
      peerName = 'vectorised Octave';
      report(csvFile, 'quillon_pseudoLik', [workload ', ' oneText], 's/call', 1, t(:, 1), ...
             peerName, t(:, 2), [], goalOne, goalOneText);
      if threaded
        report(csvFile, 'quillon_pseudoLik', [workload ', ' allText], 's/call', 1, t(:, 5), ...
               peerName, t(:, 2), [], goalAll, goalAllText);
        speedupGoal = []; speedupText = '-';
        if nI == 800
          speedupGoal = 1 / (0.7 * cores);
          speedupText = sprintf('at least %.3g x faster than one thread', 0.7 * cores);
        end
        report(csvFile, 'quillon_pseudoLik', [workload ', ' allText], 's/call', 1, t(:, 5), ...
               'itself on one thread', t(:, 1), [], speedupGoal, speedupText);
      elseif nI == 800
        % The all-cores goal, held against the call as it runs today.
        report(csvFile, 'quillon_pseudoLik', [workload ', as it runs, all-cores goal'], ...
               's/call', 1, t(:, 1), peerName, t(:, 2), [], goalAll, goalAllText);
      end
      report(csvFile, 'Quillon_condLikCurv', [workload ', potentials given'], 's/call', 1, ...
             t(:, 3), peerName, t(:, 2), [], [], '(the kernel alone, no potentials)');
      report(csvFile, 'quillon_pseudoLik', [workload ', ' oneText], 's/call', 1, t(:, 1), ...
             'quillon_potentials + loop over nodes', t(:, 4), [], [], '-');
    end
  end
end

function twoResults(f)
  [~, ~] = f();
end

% The loop peer from theta: the toolkit's potentials, then the loop over nodes.
function [f, g] = loopObjective(G, loopGraph, theta, X, Z, labels, tied)
  [nodePot, edgePot] = quillon_potentials(G, theta, X, Z, tied);
  [f, gNode, gEdge] = plPeer(X, Z, labels, nodePot, edgePot, loopGraph, tied);
  g = [gNode(:); gEdge(:)];
end

if ~exist('quillonBenchRounds', 'var'), quillonBenchRounds = 7; end
rounds = quillonBenchRounds;
csvFile = -1;
if exist('quillonBenchCsv', 'var')
  csvFile = fopen(quillonBenchCsv, 'w');
  fprintf(csvFile, ['kernel,workload,unit,rounds,kernel_median,peer,peer_median,' ...
                    'ratio_median,ratio_min,ratio_max,ratio_low,ratio_high,goal,verdict\n']);
end

% Each measurement of a rejected call times this many in a row: one call is a
% few hundred microseconds, mostly Octave's error path, whose jitter would
% otherwise swamp the difference of two such calls.
rejectRepeats = 20;

randn('seed', 1); rand('seed', 1);
fprintf(['\n| function | workload | unit | rounds | MEX call, median | Octave peer | ' ...
         'peer, median | MEX against peer: median (range over the rounds) | ' ...
         'interval of the median | argument checks: share of the call, median ' ...
         '(interval) | goal | verdict |\n']);
fprintf('|---|---|---|---:|---:|---|---:|---|---|---|---|---|\n');

% quillonBenchOnly = 'pseudoLik': only the rows of the pseudo-likelihood from
% a parameter vector against vectorised Octave.
if exist('quillonBenchOnly', 'var') && strcmp(quillonBenchOnly, 'pseudoLik')
  plikRows(csvFile, rounds);
  if csvFile >= 0, fclose(csvFile); end
  return;
end

% --- projections -------------------------------------------------------------
n = 1e6;
bNormal = randn(n, 1);
bAbs = abs(bNormal);
tiny = 0.5;
for fn = {'clipByPivot', 'clipByQueue', 'clipByOrder'}
  name = fn{1}; f = str2func(name);
  for input = {'normal', 'abs(normal)'}
    if strcmp(input{1}, 'normal'), b = bNormal; else b = bAbs; end
    tau = radiusKeeping(b, 0.01);
    x = f(b, tau);
    xPeer = sortProjection(b, tau);
    assert(max(abs(x - xPeer)) < 1e-9);
    t = interleaved({{@() f(b, tau), 1, 1}, {@() sortProjection(b, tau), 1, 1}, ...
                     {@() f(tiny, 0.25), 1, 50}}, rounds);
    report(csvFile, name, sprintf('n=1e6 %s, keep 1 %%', input{1}), 's/call', 1, t(:, 1), ...
           'sort+cumsum', t(:, 2), t(:, 3) ./ t(:, 1), Inf, 'checks < 5 %');
  end
end

% --- edge features ------------------------------------------------------------
g = makeGrid(32);
nI = 100;
nodeFeatures = randn(nI, 10, g.nNodes);
ef = Quillon_linkCovariates(nodeFeatures, g.edgeEnds + 0);
efPeer = cat(2, nodeFeatures(:, :, g.edgeEnds(:, 1)), nodeFeatures(:, :, g.edgeEnds(:, 2)));
assert(isequal(ef, efPeer));
badEnds = g.edgeEnds; badEnds(end) = g.nNodes + 1;
t = interleaved({{@() Quillon_linkCovariates(nodeFeatures, g.edgeEnds + 0), 1, 1}, ...
                 {@() cat(2, nodeFeatures(:, :, g.edgeEnds(:, 1)), ...
                          nodeFeatures(:, :, g.edgeEnds(:, 2))), 1, 1}, ...
                 {@() expectRejected(@() Quillon_linkCovariates(nodeFeatures, badEnds + 0)), ...
                  1, rejectRepeats}, ...
                 {@() expectRejected(@() Quillon_linkCovariates('x', badEnds + 0)), 1, ...
                  rejectRepeats}}, rounds);
report(csvFile, 'Quillon_linkCovariates', '32x32, 100 inst, 10 node feat', 's/call', 1, ...
       t(:, 1), 'indexing', t(:, 2), (t(:, 3) - t(:, 4)) ./ t(:, 1), Inf, 'checks < 5 %');

% --- pseudo-likelihood with gradient (and curvature in the MEX call) ---------
nF = 5; nEF = 10;
nodeFeatures = randn(nI, nF, g.nNodes);
edgeFeatures = randn(nI, nEF, g.nEdges);
labels = int32(1 + (rand(nI, g.nNodes) > 0.5));
nodePot = 0.5 + 1.5 * rand(g.nNodes, 2, nI);
edgePot = 0.5 + 1.5 * rand(2, 2, g.nEdges, nI);
badList = lateFault(g);
for tied = [1 0]
  if tied, np = nF; nep = nEF; else np = nF * g.nNodes; nep = nEF * g.nEdges; end
  nodeGrad = zeros(np, 1); edgeGrad = zeros(nep, 1);
  nnc = zeros(np * np, 1); eec = zeros(nep * nep, 1); enc = zeros(nep * np, 1);
  call = @() Quillon_condLikCurv(nodeGrad, edgeGrad, [], [], nodeFeatures, edgeFeatures, ...
      labels + 0, nodePot, edgePot, g.edgeEnds + 0, g.nodeEdgeStart + 0, g.nodeEdgeList + 0, ...
      tied, nnc, eec, enc);
  fMex = call();
  gradBefore = nodeGrad + 0;
  [fPeer, gNodePeer] = plPeer(nodeFeatures, edgeFeatures, labels, nodePot, edgePot, g, tied);
  assert(abs(fMex - fPeer) < 1e-8 * abs(fPeer));
  assert(max(abs(gradBefore - gNodePeer(:))) < 1e-8 * max(abs(gNodePeer(:))));
  % Objective and gradients only, as the peer computes: [] curvature.
  callSkip = @() Quillon_condLikCurv(nodeGrad, edgeGrad, [], [], nodeFeatures, edgeFeatures, ...
      labels + 0, nodePot, edgePot, g.edgeEnds + 0, g.nodeEdgeStart + 0, g.nodeEdgeList + 0, ...
      tied, [], [], []);
  [fSkip, gNodeSkip] = Quillon_condLikCurv(zeros(np, 1), zeros(nep, 1), [], [], nodeFeatures, ...
      edgeFeatures, labels, nodePot, edgePot, g.edgeEnds, g.nodeEdgeStart, g.nodeEdgeList, ...
      tied, [], [], []);
  assert(fSkip == fMex && isequal(gNodeSkip, gradBefore));
  rejectLate = @() expectRejected(@() Quillon_condLikCurv(nodeGrad, edgeGrad, [], [], ...
      nodeFeatures, edgeFeatures, labels + 0, nodePot, edgePot, g.edgeEnds + 0, ...
      g.nodeEdgeStart + 0, badList + 0, tied, nnc, eec, enc));
  rejectEarly = @() expectRejected(@() Quillon_condLikCurv(nodeGrad, edgeGrad, [], [], 'x', ...
      edgeFeatures, labels + 0, nodePot, edgePot, g.edgeEnds + 0, g.nodeEdgeStart + 0, ...
      badList + 0, tied, nnc, eec, enc));
  t = interleaved({{callSkip, 1, 1}, {call, 1, 1}, ...
                   {@() plPeer(nodeFeatures, edgeFeatures, labels, nodePot, edgePot, g, tied), ...
                    1, 1}, ...
                   {rejectLate, 1, rejectRepeats}, {rejectEarly, 1, rejectRepeats}}, rounds);
  checks = t(:, 4) - t(:, 5);
  report(csvFile, 'Quillon_condLikCurv', ...
         sprintf('32x32, 5/10 feat, 100 inst, tied=%d, [] curvature', tied), 's/call', 1, ...
         t(:, 1), 'loop over nodes', t(:, 3), checks ./ t(:, 1), 1 / 30, ...
         'at least 30 x faster, checks < 5 %');
  report(csvFile, 'Quillon_condLikCurv', ...
         sprintf('32x32, 5/10 feat, 100 inst, tied=%d, with curvature', tied), 's/call', 1, ...
         t(:, 2), 'loop over nodes', t(:, 3), checks ./ t(:, 2), [], '(peer has no curvature)');
  clear nnc eec enc;
end

% --- sampler ------------------------------------------------------------------
sweeps = 100;
nFloor = 1e5;
floorPot = ones(nFloor, 1);
floorPotEdges = zeros(1, 1, 0);
floorEnds = int32(zeros(0, 2));
floorStates = int32(ones(nFloor, 1));
floorStart = int32(ones(nFloor + 1, 1));
floorList = int32(zeros(0, 1));
floorCall = @() Quillon_chainDraw(floorPot, floorPotEdges, floorEnds, floorStates, ...
                                  floorStart + 0, floorList, 0);
models = {makeGrid(100), 2, '2 states, 100x100 grid, 100 sweeps'; ...
          makeChain(1e4), 5, '5 states, chain of 1e4, 100 sweeps'};
for m = 1:rows(models)
  [g, k, workload] = models{m, :};
  nodePot = 0.5 + 1.5 * rand(g.nNodes, k);
  edgePot = repmat(ones(k) + eye(k), [1 1 g.nEdges]);
  nStates = int32(k * ones(g.nNodes, 1));
  draw = @(nSweeps) Quillon_chainDraw(nodePot, edgePot, g.edgeEnds + 0, nStates, ...
                                      g.nodeEdgeStart + 0, g.nodeEdgeList + 0, nSweeps);
  calls = {{@() draw(sweeps), sweeps * g.nNodes, 1}, {floorCall, nFloor, 1}};
  if k == 2
    % The user's loop, one sweep, and the checks held against a call of 10 sweeps.
    s0 = double(draw(1));
    badList = lateFault(g);
    calls = [calls, {{@() octaveSweep(nodePot, edgePot, g, s0), g.nNodes, 1}, ...
                     {@() draw(10), 1, 1}, ...
                     {@() expectRejected(@() Quillon_chainDraw(nodePot, edgePot, ...
                          g.edgeEnds + 0, nStates, g.nodeEdgeStart + 0, badList + 0, 10)), ...
                      1, rejectRepeats}, ...
                     {@() expectRejected(@() Quillon_chainDraw('x', edgePot, g.edgeEnds + 0, ...
                          nStates, g.nodeEdgeStart + 0, badList + 0, 10)), 1, rejectRepeats}}];
  end
  t = interleaved(calls, rounds);
  report(csvFile, 'Quillon_chainDraw', workload, 'ns/update', 1e9, t(:, 1), ...
         'rand() floor (a call without sweeps, per node)', t(:, 2), [], 2, ...
         'at most 2 x slower than rand()');
  if k == 2
    report(csvFile, 'Quillon_chainDraw', workload, 'ns/update', 1e9, t(:, 1), ...
           'loop over nodes', t(:, 3), (t(:, 5) - t(:, 6)) ./ t(:, 4), Inf, ...
           'checks < 5 % of a 10-sweep call');
  end
end
% --- the toolkit: the wrappers beside the raw calls they make ------------------
% Each wrapper is timed beside the same work written by hand around the raw
% extension (fresh copies of the index arrays, potentials built by hand, the
% same results checked first); the difference is what the wrapper adds. A
% measurement times several calls in a row (3, or 20 of the short sampler
% call), since the goal is a few per cent.
function t = medianTime(f, repeats)
  times = zeros(repeats, 1);
  for k = 1:repeats
    tic; f(); times(k) = toc;
  end
  t = median(times);
end

% Calls f for three results, as a fit asks for the objective, gradient and
% curvature.
function threeResults(f)
  [~, ~, ~] = f();
end

function [f, g, H] = handWrittenObjective(G, theta, X, Z, labels)
  % The same work by hand: the raw call on the graph's arrays, tied, on all
  % cores.
  [f, g, H] = Quillon_paramLikCurv(theta, X, Z, labels, G.edgeEnds, G.nodeEdgeStart, ...
                                   G.nodeEdgeList, 1);
end

G = quillon_graph('grid', 32, 32);
nodeFeatures = randn(nI, 10, G.nNodes);
assert(isequal(quillon_edgeFeatures(G, nodeFeatures), ...
               Quillon_linkCovariates(nodeFeatures, G.edgeEnds)));
t = interleaved({{@() quillon_edgeFeatures(G, nodeFeatures), 1, 3}, ...
                 {@() Quillon_linkCovariates(nodeFeatures, G.edgeEnds), 1, 3}}, rounds);
toolkitRow(csvFile, 'quillon_edgeFeatures', '32x32, 100 inst, 10 node feat', t);

X = randn(nI, nF, G.nNodes);
Z = quillon_edgeFeatures(G, X);
labels = int32(1 + (rand(nI, G.nNodes) > 0.5));
theta = 0.1 * randn(nF + size(Z, 2), 1);
[f1, g1, H1] = quillon_pseudoLik(G, theta, X, Z, labels, true);
[f2, g2, H2] = handWrittenObjective(G, theta, X, Z, labels);
assert(f1 == f2 && isequal(g1, g2) && isequal(H1, H2));
t = interleaved({{@() threeResults(@() quillon_pseudoLik(G, theta, X, Z, labels, true)), 1, 3}, ...
                 {@() threeResults(@() handWrittenObjective(G, theta, X, Z, labels)), 1, ...
                  3}}, rounds);
toolkitRow(csvFile, 'quillon_pseudoLik', ...
           sprintf('32x32, %d/%d feat, 100 inst, tied, [f, g, H]', nF, size(Z, 2)), t);

G = quillon_graph('grid', 100, 100);
nodePot = 0.5 + 1.5 * rand(G.nNodes, 2);
edgePot = repmat([2 1; 1 2], [1 1 G.nEdges]);
nStates = int32(2 * ones(G.nNodes, 1));
rawSample = @() Quillon_chainDraw(nodePot, edgePot, G.edgeEnds, nStates, G.nodeEdgeStart, ...
                                  G.nodeEdgeList, 10);
Quillon_seedDraws(quillon_parSeeds(3, 1)); expected = rawSample();   % chain 1's seed
assert(isequal(quillon_sample(G, nodePot, edgePot, 10, 'seed', 3), expected));
t = interleaved({{@() quillon_sample(G, nodePot, edgePot, 10), 1, 20}, {rawSample, 1, 20}}, ...
                rounds);
toolkitRow(csvFile, 'quillon_sample', '2 states, 100x100 grid, 10 sweeps', t);

% --- the pseudo-likelihood from a parameter vector against vectorised Octave --
plikRows(csvFile, rounds);

% Building the graph arrays of 10^6 edges, from each form.
G = quillon_graph('grid', 1000, 500);
edges = double(G.edgeEnds);
adjacency = sparse(edges(:, 1), edges(:, 2), 1, G.nNodes, G.nNodes);
adjacency = adjacency + adjacency';
fprintf('\n| quillon_graph | %d edges | edge list %.3f s | adjacency (sparse) %.3f s | grid %.3f s | goal: well under 1 s |\n', ...
        G.nEdges, medianTime(@() quillon_graph(edges, G.nNodes), 3), ...
        medianTime(@() quillon_graph(adjacency), 3), ...
        medianTime(@() quillon_graph('grid', 1000, 500), 3));

if csvFile >= 0, fclose(csvFile); end
