function test_l1LeastSquares()
  % quillon_l1LeastSquares against Octave's qp at 60 x 150, its certified
  % gap at 200 x 1000 (and two starts that agree), the unconstrained
  % solution when the budget does not bind, the stops, and refused calls.
  randn('state', 61);
  rand('state', 61);
  checkAgainstQp();
  checkLarge();
  checkBudgetNotBinding();
  checkStops();
  checkRefused();
  disp('l1 least squares agrees with qp and certifies its gap');
end

function [A, y, tau] = sparseProblem(m, n)
  A = randn(m, n);
  truth = zeros(n, 1);
  truth(randperm(n, 10)) = randn(10, 1);
  y = A * truth + 0.1 * randn(m, 1);
  tau = 0.8 * sum(abs(truth));
end

function checkAgainstQp()
  % qp on the split variables x = u - v, u, v >= 0, sum(u + v) <= tau; the
  % second problem has columns scaled over two orders of magnitude, where
  % the steps are many and the segment search does the work.
  [A, y, tau] = sparseProblem(60, 150);
  matchQp(A, y, tau);
  [A, y, tau] = sparseProblem(30, 60);
  matchQp(A .* 10 .^ (2 * rand(1, 60) - 1), y, tau);
end

function matchQp(A, y, tau)
  n = columns(A);
  AtA = A' * A;
  Aty = A' * y;
  [uv, ~, qpInfo] = qp(zeros(2 * n, 1), [AtA, -AtA; -AtA, AtA], [-Aty; Aty], [], [], ...
                       zeros(2 * n, 1), [], [], ones(1, 2 * n), tau);
  assert(qpInfo.info == 0, 'qp did not solve the problem (info %d)', qpInfo.info);
  want = uv(1:n) - uv(n + 1:end);
  fQp = 0.5 * norm(A * want - y)^2;
  [x, info] = quillon_l1LeastSquares(A, y, tau, 'gapTolerance', 1e-12, 'maxIterations', 1e5);
  assert(strcmp(info.reason, 'gap') && info.gap <= 1e-12, info.reason);
  assert(info.objective, 0.5 * norm(A * x - y)^2, 1e-12 * fQp);
  assert(info.objective, fQp, 1e-9 * fQp);
  assert(info.lowerBound <= fQp + 1e-12 * fQp, 'the lower bound passes qp''s optimum');
  assert(x, want, 1e-6 * max(abs(want)));
  assert(sum(abs(x)) <= tau * (1 + 1e-12));
end

function checkLarge()
  % A gap below 1e-8 at 200 x 1000, and a second run from a dense start
  % reaching the same objective and point.
  [A, y, tau] = sparseProblem(200, 1000);
  [x, info] = quillon_l1LeastSquares(A, y, tau, 'gapTolerance', 1e-9);
  assert(strcmp(info.reason, 'gap') && info.gap < 1e-8, '%s, gap %g', info.reason, info.gap);
  g = A' * (A * x - y);
  assert(info.gap, g' * x + tau * max(abs(g)), 1e-12 * info.objective);
  [x2, info2] = quillon_l1LeastSquares(A, y, tau, 'gapTolerance', 1e-9, 'start', randn(1000, 1));
  assert(strcmp(info2.reason, 'gap'));
  assert(abs(info.objective - info2.objective) <= 1e-8);
  assert(x2, x, 1e-6 * max(abs(x)));
end

function checkBudgetNotBinding()
  % With a budget beyond the least-squares solution the answer is A \ y.
  A = randn(50, 8);
  y = randn(50, 1);
  want = A \ y;
  [x, info] = quillon_l1LeastSquares(A, y, 10 * sum(abs(want)), 'gapTolerance', 1e-13);
  assert(strcmp(info.reason, 'gap'), info.reason);
  assert(x, want, 1e-8 * max(abs(want)));
end

function checkStops()
  A = [1 0; 0 2; 1 1];
  y = [2; 2; 2];
  % The worked example: the gradient is -1.7 in both entries at [0.8; 0.7].
  [x, info] = quillon_l1LeastSquares(A, y, 1.5);
  assert(x, [0.8; 0.7], 1e-10);
  assert(info.objective, 0.5 * norm(A * [0.8; 0.7] - y)^2, 1e-12);
  % tau = 0: x = 0, and the gap 0 ends the run before any step.
  [x, info] = quillon_l1LeastSquares(A, y, 0);
  assert(isequal(x, [0; 0]) && info.iterations == 0 && strcmp(info.reason, 'gap'));
  % No step allowed: the projected start, its gap, the iteration stop.
  [x, info] = quillon_l1LeastSquares(A, y, 1, 'maxIterations', 0, 'start', [3 -1]);
  assert(isequal(x, [1; 0]));   % quillon_projectL1([3 -1], 1): theta 2
  assert(info.iterations == 0 && strcmp(info.reason, 'iterations'));
  g = A' * (A * x - y);
  assert(info.gap, g' * x + max(abs(g)), 1e-12);
  assert(info.lowerBound, info.objective - info.gap, 1e-12);
  % Sparse A gives the same result as full.
  xs = quillon_l1LeastSquares(sparse(A), y', 1.5);
  assert(xs, [0.8; 0.7], 1e-10);
  % No rows, no columns.
  assert(isequal(quillon_l1LeastSquares(zeros(3, 0), y, 1), zeros(0, 1)));
end

function checkRefused()
  A = [1 0; 0 2; 1 1];
  y = [2; 2; 2];
  calls = {
    % call,                                                            words in the message
    @() quillon_l1LeastSquares(A, y),                                  {'call form'};
    @() quillon_l1LeastSquares(single(A), y, 1),                       {'''A''', 'single'};
    @() quillon_l1LeastSquares(ones(2, 2, 2), y, 1),                   {'''A''', '2 x 2 x 2'};
    @() quillon_l1LeastSquares(A, [2; 2], 1),                          {'''y''', 'size(A, 1) = 3', '2 x 1'};
    @() quillon_l1LeastSquares(A, ones(3, 2), 1),                      {'''y''', '3 x 2'};
    @() quillon_l1LeastSquares(A, y, Inf),                             {'''tau''', 'finite'};
    @() quillon_l1LeastSquares(A, y, -1),                              {'''tau''', 'finite'};
    @() quillon_l1LeastSquares(A, y, 1, 'gapTolerance'),               {'name-value pairs'};
    @() quillon_l1LeastSquares(A, y, 1, 'tolerance', 1),               {'unknown option ''tolerance'''};
    @() quillon_l1LeastSquares(A, y, 1, 3, 1),                         {'unknown option the double 3'};
    @() quillon_l1LeastSquares(A, y, 1, 'gapTolerance', -1),           {'''gapTolerance''', '0 or more'};
    @() quillon_l1LeastSquares(A, y, 1, 'maxIterations', 2.5),         {'''maxIterations''', 'whole number'};
    @() quillon_l1LeastSquares(A, y, 1, 'start', [1 2 3]),             {'''start''', 'size(A, 2) = 2'};
    @() quillon_l1LeastSquares(A, y, 1, 'start', [1 NaN]),             {'''start''', 'finite'}};
  quillonExpectRefusals(calls);
end
