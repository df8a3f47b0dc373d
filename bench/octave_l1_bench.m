% Times quillon_l1LeastSquares beside Octave's qp on least squares under an
% l1 budget, min 0.5*||A*x - y||^2 with sum(abs(x)) <= tau, on random
% problems with a sparse truth (10 nonzeros, noise 0.1, tau 0.8 times the
% truth's l1 norm).
%
%   octave-cli --eval "addpath('BUILD/octave'); run('bench/octave_l1_bench.m')"
%
% qp gets the same problem on split variables x = u - v, u, v >= 0,
% sum(u + v) <= tau (2n variables, a dense 2n x 2n Hessian); it runs where
% that is usable, up to quillonL1QpLimit columns (default 400; set the
% variable before the run). The solver stops on a Frank-Wolfe gap below
% 1e-9, a certified bound on f(x) - min f; each row gives its time (the
% median of 5 runs), iterations, the gap reached, and where qp ran, qp's
% time (one run) and the difference of the two objectives.

1;

function [A, y, tau] = l1Problem(m, n)
  A = randn(m, n);
  truth = zeros(n, 1);
  truth(randperm(n, 10)) = randn(10, 1);
  y = A * truth + 0.1 * randn(m, 1);
  tau = 0.8 * sum(abs(truth));
end

function [seconds, f] = timeQp(A, y, tau)
  n = columns(A);
  AtA = A' * A;
  Aty = A' * y;
  tic;
  [uv, ~, info] = qp(zeros(2 * n, 1), [AtA, -AtA; -AtA, AtA], [-Aty; Aty], [], [], ...
                     zeros(2 * n, 1), [], [], ones(1, 2 * n), tau);
  seconds = toc;
  if info.info ~= 0
    warning('qp ended with info %d', info.info);
  end
  x = uv(1:n) - uv(n + 1:end);
  f = 0.5 * norm(A * x - y)^2;
end

if ~exist('quillonL1QpLimit', 'var')
  quillonL1QpLimit = 400;
end
randn('state', 2026);
rand('state', 2026);
sizes = [60 150; 100 400; 200 1000];
printf('%-10s %10s %6s %10s %12s %10s %12s\n', 'm x n', 'time (s)', 'iter', 'gap', ...
       'objective', 'qp (s)', 'qp - ours');
for r = 1:rows(sizes)
  m = sizes(r, 1);
  n = sizes(r, 2);
  [A, y, tau] = l1Problem(m, n);
  times = zeros(1, 5);
  for k = 1:numel(times)
    tic;
    [x, info] = quillon_l1LeastSquares(A, y, tau, 'gapTolerance', 1e-9);
    times(k) = toc;
  end
  qpText = sprintf('%10s %12s', 'not run', '');
  if n <= quillonL1QpLimit
    [qpSeconds, fQp] = timeQp(A, y, tau);
    qpText = sprintf('%10.3f %12.2e', qpSeconds, fQp - info.objective);
  end
  printf('%-10s %10.4f %6d %10.2e %12.6f %s\n', sprintf('%dx%d', m, n), median(times), ...
         info.iterations, info.gap, info.objective, qpText);
  fflush(stdout);
end
