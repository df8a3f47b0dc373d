% Times quillon_fit on untied models beside Octave's fminunc on the same
% objective (quillon_pseudoLik with its gradient), on grids of 8 x 8, 16 x 16
% and 32 x 32 nodes with 800 instances, 5 node features (a bias and 4
% Gaussian ones) and the 10 edge features of quillon_edgeFeatures; labels
% are the ends of seeded Gibbs chains of 30 sweeps from known parameters.
%
%   octave-cli --eval "addpath('BUILD/octave'); run('bench/octave_fit_bench.m')"
%
% Each fit runs in a child octave-cli of its own, so that its peak resident
% memory (VmHWM) minus its resident memory after loading the data (VmRSS) is
% the memory of that fit alone. The peers alternate for 3 rounds; the table
% gives median times, the iterations, the objective and gradient norm
% reached, and the median extra memory. Set quillonFitGrids (e.g. [8 16])
% and quillonFitRounds before the run to change them; fminunc keeps a dense
% numel(theta)^2 quasi-Newton matrix, so it only runs up to quillonFitFminuncLimit
% parameters (default 30000, the 32 x 32 grid: about 5 GB a copy), and above
% 10000 parameters once, not in every round (one run takes minutes there).
% 'quillon_fit' is the automatic choice of method, 'quillon_fit/newton' and
% 'quillon_fit/lbfgs' the two methods asked for by name (Newton on the
% sparse untied curvature of quillon_pseudoLik).

1;

function kb = statusKb(field)
  text = fileread('/proc/self/status');
  token = regexp(text, [field ':\s*(\d+) kB'], 'tokens', 'once');
  kb = str2double(token{1});
end

function fitChild(dataFile, peer)
  % One fit, in a process of its own; prints one RESULT line.
  load(dataFile);
  before = statusKb('VmRSS');
  started = tic;
  if strncmp(peer, 'quillon_fit', 11)
    method = 'auto';
    if numel(peer) > 11
      method = peer(13:end);   % 'quillon_fit/newton': the method by name
    end
    [theta, info] = quillon_fit(G, X, Z, labels, false, 'method', method);
    iterations = info.iterations;
    how = info.method;
  else
    objective = @(t) quillon_pseudoLik(G, t, X, Z, labels, false);
    options = optimset('GradObj', 'on', 'MaxIter', 400, 'MaxFunEvals', 4000);
    [theta, ~, ~, output] = fminunc(objective, zeros(nParams, 1), options);
    iterations = output.iterations;
    how = 'fminunc';
  end
  seconds = toc(started);
  peak = statusKb('VmHWM');
  [f, g] = quillon_pseudoLik(G, theta, X, Z, labels, false);
  printf('RESULT %s %.6f %d %.10e %.6e %.1f\n', how, seconds, iterations, f, norm(g), ...
         max(peak - before, 0) / 1024);
end

function file = makeData(side, folder)
  G = quillon_graph('grid', side, side);
  nInstances = 800;
  randn('state', 2026);
  X = ones(nInstances, 5, G.nNodes);
  X(:, 2:5, :) = randn(nInstances, 4, G.nNodes);
  Z = quillon_edgeFeatures(G, X);
  w = [0.2; 0.8; -0.5; 0.3; 0];
  v = [0.3; 0.2; 0; 0; -0.1; 0.3; 0.2; 0; 0; -0.1];
  truth = quillon_packParams(repmat(w, 1, G.nNodes), repmat(v, 1, G.nEdges));
  [nodePot, edgePot] = quillon_potentials(G, truth, X, Z, false);
  labels = zeros(nInstances, G.nNodes, 'int32');
  for i = 1:nInstances
    labels(i, :) = quillon_sample(G, nodePot(:, :, i), edgePot(:, :, :, i), 30, 'seed', i);
  end
  nParams = numel(truth);
  file = fullfile(folder, sprintf('fit%d.mat', side));
  save('-binary', file, 'G', 'X', 'Z', 'labels', 'nParams');
end

function row = runChild(file, peer, script)
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  code = sprintf(['addpath(''%s''); quillonFitChild = {''%s'', ''%s''}; ' ...
                  'run(''%s'')'], fileparts(which('quillon_graph')), file, peer, script);
  [status, out] = system(sprintf('"%s" --no-history --norc --quiet --eval "%s" 2>&1', ...
                                 octave, code));
  token = regexp(out, 'RESULT (\S+) (\S+) (\S+) (\S+) (\S+) (\S+)', 'tokens', 'once');
  if status ~= 0 || isempty(token)
    row = struct('how', peer, 'seconds', NaN, 'iterations', NaN, 'f', NaN, 'g', NaN, 'mb', NaN);
    printf('  %s failed: %s\n', peer, strtrim(out(max(1, end - 300):end)));
    return;
  end
  values = str2double(token(2:end));
  row = struct('how', token{1}, 'seconds', values(1), 'iterations', values(2), ...
               'f', values(3), 'g', values(4), 'mb', values(5));
end

if exist('quillonFitChild', 'var')
  fitChild(quillonFitChild{:});
  return;
end
if ~exist('quillonFitGrids', 'var')
  quillonFitGrids = [8 16 32];
end
if ~exist('quillonFitRounds', 'var')
  quillonFitRounds = 3;
end
if ~exist('quillonFitFminuncLimit', 'var')
  quillonFitFminuncLimit = 30000;
end
script = [mfilename('fullpath') '.m'];
folder = tempname();
mkdir(folder);
printf('%-8s %7s %-27s %10s %6s %16s %10s %10s\n', 'grid', 'params', 'method', ...
       'time (s)', 'iter', 'objective', 'norm(g)', 'extra MB');
for side = quillonFitGrids
  file = makeData(side, folder);
  load(file, 'nParams');
  peers = {'quillon_fit', 'quillon_fit/newton', 'quillon_fit/lbfgs'};
  if nParams <= quillonFitFminuncLimit
    peers{end + 1} = 'fminunc';
  end
  runs = cell(numel(peers), quillonFitRounds);
  for round = 1:quillonFitRounds
    for p = 1:numel(peers)
      if round == 1 || ~(strcmp(peers{p}, 'fminunc') && nParams > 10000)
        runs{p, round} = runChild(file, peers{p}, script);
      end
    end
  end
  for p = 1:numel(peers)
    rs = [runs{p, :}];
    printf('%-8s %7d %-27s %10.2f %6d %16.8e %10.2e %10.0f\n', sprintf('%dx%d', side, side), ...
           nParams, [peers{p} ' (' rs(1).how ')'], median([rs.seconds]), rs(1).iterations, ...
           rs(1).f, rs(1).g, median([rs.mb]));
    fflush(stdout);
  end
  delete(file);
end
rmdir(folder);
