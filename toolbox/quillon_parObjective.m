function [f, g, H] = quillon_parObjective(stage, theta, nThreads)
%quillon_parObjective  quillon_pseudoLik of staged shards on the workers, summed in shard order.
%
%   f = quillon_parObjective(stage, theta)
%   [f, g] = quillon_parObjective(stage, theta)
%   [f, g, H] = quillon_parObjective(stage, theta)
%   evaluates quillon_pseudoLik at the parameters theta on every shard that
%   quillon_parStage put on the workers, and sums the shards' objectives,
%   gradients and Hessians in shard order (((shard 1 + shard 2) + shard 3)
%   + ...), whichever worker finishes first. Only theta goes out and only
%   the shards' sums come back. With one shard the results are those of
%   quillon_pseudoLik on all instances, bit for bit; with more they differ
%   from it by rounding only, and a given layout always gives the same bits.
%   The curvature is computed only for three results.
%
%   [...] = quillon_parObjective(stage, theta, nThreads)
%   has every worker use nThreads threads (default 0: all the cores of its
%   machine; give 1 when several workers share one machine). The thread
%   count changes no bit of the results.
%
%   theta: real double vector of the layout of quillon_pseudoLik
%   (quillon_packParams). Results as for quillon_pseudoLik (H sparse when
%   untied).
%
%   Errors: Quillon:invalidArgument for theta of the wrong size and those of
%   quillon_pseudoLik; Quillon:parallelFailed when the engine cannot finish
%   the run (a server that stopped, a broken connection: restart it,
%   pconnect again, stage again) or a shard is no longer staged.
%
%   Example:
%     % Newton steps on staged shards (pool 0 here; 8 for eight workers).
%     G = quillon_graph('grid', 3, 3);
%     X = ones(4, 1, 9); Z = ones(4, 1, G.nEdges);
%     labels = [1 1 1 2 2 2 1 1 1; 1 2 1 2 1 2 1 2 1; 2 2 2 2 2 1 1 1 1; 1 1 2 2 1 1 2 2 1];
%     stage = quillon_parStage(0, G, X, Z, labels, true, 2);
%     theta = zeros(2, 1);
%     for k = 1:8, [f, g, H] = quillon_parObjective(stage, theta); theta = theta - H \ g; end
%     norm(g) < 1e-8                                        % true
%     quillon_parUnstage(stage);
%
%   See also quillon_parStage, quillon_parUnstage, quillon_pseudoLik.
  if nargin < 2 || nargin > 3
    error('Quillon:invalidArgument', 'quillon_parObjective: stage, theta and optionally nThreads.');
  end
  if nargin < 3
    nThreads = 0;
  end
  if ~(isnumeric(nThreads) && isreal(nThreads) && isscalar(nThreads) && ~issparse(nThreads) && ...
       nThreads >= 0 && nThreads == fix(nThreads))
    error('Quillon:invalidArgument', ...
          'quillon_parObjective: Parameter ''nThreads'' has to be 0 or a positive whole number.');
  end
  if ~(isstruct(stage) && isfield(stage, 'token') && isfield(stage, 'nParams'))
    error('Quillon:invalidArgument', 'quillon_parObjective: stage has to come from quillon_parStage.');
  end
  if ~(isa(theta, 'double') && isreal(theta) && isvector(theta) && numel(theta) == stage.nParams)
    error('Quillon:invalidArgument', ...
          'quillon_parObjective: Parameter ''theta'' has to be a real double vector of %d values.', ...
          stage.nParams);
  end
  nResults = max(1, nargout);
  jobs = cell(numel(stage.sizes), 1);
  for k = 1:numel(jobs)
    jobs{k} = struct('kind', 'staged', 'token', stage.token, 'index', k, 'theta', theta, ...
                     'nResults', nResults, 'nThreads', double(nThreads));
  end
  total = quillon_sumInOrder(quillon_parRun(stage.pool, jobs, 'quillon_parObjective'));
  total(end + 1:3) = {[]};
  [f, g, H] = total{1:3};
end
