% Quillon demo: denoising a binary image with a pairwise model on a grid.
%
% Run by "./run demo" (octave-cli, with the compiled extensions on the path).
% It makes its own data, fits the model by Newton steps on the pseudo-
% likelihood, denoises a fresh noisy image by Gibbs sampling, fits the same
% model under an l1 budget with each of the three projections, and writes
% the images to examples/output as PGM and PNG files.

1;  % a script file that defines functions

function [edgeEnds, nodeEdgeStart, nodeEdgeList] = gridGraph(rows, cols)
  % 4-neighbour grid, nodes numbered column-major as Octave stores images.
  id = reshape(1:rows * cols, rows, cols);
  edgeEnds = int32([reshape(id(1:end-1, :), [], 1), reshape(id(2:end, :), [], 1);
                    reshape(id(:, 1:end-1), [], 1), reshape(id(:, 2:end), [], 1)]);
  nNodes = rows * cols;
  nEdges = rows * (cols - 1) + cols * (rows - 1);
  % Edges grouped by node: every edge once under each of its two ends.
  owner = [edgeEnds(:, 1); edgeEnds(:, 2)];
  edge = int32([1:nEdges, 1:nEdges]');
  [owner, order] = sort(owner);
  nodeEdgeList = edge(order);
  counts = accumarray(double(owner), 1, [nNodes, 1]);
  nodeEdgeStart = int32(cumsum([1; counts]));
end

function [nodePot, edgePot] = potentials(w, v, X, Z)
  % Node parameters act on state 1; edge parameters on equal states.
  [nInstances, ~, nNodes] = size(X);
  nEdges = size(Z, 3);
  nodeLog = reshape(sum(X .* reshape(w, 1, [], 1), 2), nInstances, nNodes);   % i x n
  edgeLog = reshape(sum(Z .* reshape(v, 1, [], 1), 2), nInstances, nEdges);   % i x e
  nodePot = ones(nNodes, 2, nInstances);
  nodePot(:, 1, :) = reshape(exp(nodeLog)', nNodes, 1, nInstances);
  same = reshape(exp(edgeLog)', 1, 1, nEdges, nInstances);
  edgePot = ones(2, 2, nEdges, nInstances);
  edgePot(1, 1, :, :) = same;
  edgePot(2, 2, :, :) = same;
end

function [f, g, H] = pseudoLikelihood(theta, data)
  % Objective, gradient and curvature, without touching any argument.
  w = theta(1:data.nNodeFeatures);
  v = theta(data.nNodeFeatures + 1:end);
  [nodePot, edgePot] = potentials(w, v, data.X, data.Z);
  nw = numel(w);
  nv = numel(v);
  [f, gw, gv, Hww, Hvv, Hvw] = Quillon_condLikCurv(zeros(nw, 1), zeros(nv, 1), [], [], ...
      data.X, data.Z, data.labels, nodePot, edgePot, data.edgeEnds, data.nodeEdgeStart, ...
      data.nodeEdgeList, 1, zeros(nw), zeros(nv), zeros(nv, nw));
  g = [gw; gv];
  H = [Hww, Hvw'; Hvw, Hvv];
end

function y = clipL1(theta, radius, projection)
  % Projection onto the l1 ball through the nonnegative ball of the magnitudes.
  y = sign(theta) .* projection(abs(theta), radius);
end

function writeImage(base, image)
  % A PGM always; a PNG as well where Octave can write one. Shown 4x larger.
  pixels = uint8(255 * kron(image, ones(4)));
  fid = fopen([base '.pgm'], 'w');
  fprintf(fid, 'P5\n%d %d\n255\n', columns(pixels), rows(pixels));
  fwrite(fid, pixels', 'uint8');
  fclose(fid);
  try
    imwrite(pixels, [base '.png']);
  catch
  end
end

extensions = getenv('QUILLON_OCTAVE_DIR');
if ~isempty(extensions)
  addpath(extensions);
end
here = fileparts(mfilename('fullpath'));
outdir = fullfile(here, 'output');
if ~exist(outdir, 'dir')
  mkdir(outdir);
end
rand('seed', 7); randn('seed', 7);
started = tic;

% The clean image: a disc and a bar on a 48 x 48 grid; 1 = foreground.
nRows = 48; nCols = 48;
[cc, rr] = meshgrid(1:nCols, 1:nRows);
clean = double((rr - 20).^2 + (cc - 18).^2 < 12^2 | (rr > 32 & rr < 40 & cc > 8 & cc < 44));
noiseLevel = 1.0;
noisy = @() (2 * clean - 1) + noiseLevel * randn(nRows, nCols);

% Training data: noisy views of the clean image, labelled by it.
nInstances = 8;
nNodes = nRows * nCols;
[edgeEnds, nodeEdgeStart, nodeEdgeList] = gridGraph(nRows, nCols);
X = ones(nInstances, 2, nNodes);             % features: bias and the noisy pixel
for i = 1:nInstances
  X(i, 2, :) = reshape(noisy(), 1, 1, nNodes);
end
Z = Quillon_linkCovariates(X, edgeEnds + 0); % edge features: both ends' features
labels = int32(repmat(2 - clean(:)', nInstances, 1));   % state 1 = foreground
data = struct('X', X, 'Z', Z, 'labels', labels, 'edgeEnds', edgeEnds, ...
              'nodeEdgeStart', nodeEdgeStart, 'nodeEdgeList', nodeEdgeList, 'nNodeFeatures', 2);
printf('Quillon demo: %d x %d image, %d nodes, %d edges, %d training images\n\n', ...
       nRows, nCols, nNodes, rows(edgeEnds), nInstances);

% Newton's method on the pseudo-likelihood, with curvature from the extension.
theta = zeros(2 + size(Z, 2), 1);
printf('Newton fit of the pseudo-likelihood\n');
for iteration = 1:8
  [f, g, H] = pseudoLikelihood(theta, data);
  printf('  iteration %d: objective per node %.5f, gradient norm %.2e\n', ...
         iteration, f / (nNodes * nInstances), norm(g));
  if norm(g) < 1e-6 * nNodes
    break;
  end
  step = -(H + 1e-8 * eye(numel(theta))) \ g;
  t = 1;
  while pseudoLikelihood(theta + t * step, data) > f && t > 1e-4
    t = t / 2;
  end
  theta = theta + t * step;
end
printf('  fitted node weights %s, edge weights %s\n\n', mat2str(theta(1:2)', 3), ...
       mat2str(theta(3:end)', 3));

% Denoising a fresh image: Gibbs samples of the fitted model, then the
% per-pixel majority.
test = noisy();
Xtest = ones(1, 2, nNodes);
Xtest(1, 2, :) = reshape(test, 1, 1, nNodes);
Ztest = Quillon_linkCovariates(Xtest, edgeEnds + 0);
[nodePot, edgePot] = potentials(theta(1:2), theta(3:end), Xtest, Ztest);
nStates = int32(2 * ones(nNodes, 1));
nSamples = 30;
foreground = zeros(nNodes, 1);
for s = 1:nSamples
  sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds + 0, nStates, nodeEdgeStart + 0, ...
                             nodeEdgeList + 0, 20);
  foreground = foreground + double(sample == 1);
end
denoised = reshape(foreground / nSamples > 0.5, nRows, nCols);
pixelwise = test > 0;
printf('Denoising a fresh noisy image (%d Gibbs samples of 20 sweeps)\n', nSamples);
printf('  accuracy of the noisy pixels thresholded at 0: %5.1f %%\n', 100 * mean(pixelwise(:) == clean(:)));
printf('  accuracy of the model''s majority vote:         %5.1f %%\n\n', 100 * mean(denoised(:) == clean(:)));

% The same fit under an l1 budget on the weights, by projected gradient
% steps, with each of the three projections.
radius = 0.5 * sum(abs(theta));
projections = {'clipByOrder', @clipByOrder; 'clipByQueue', @clipByQueue; 'clipByPivot', @clipByPivot};
printf('Projected gradient under the budget sum(abs(weights)) <= %.3f\n', radius);
fits = zeros(numel(theta), rows(projections));
for k = 1:rows(projections)
  project = projections{k, 2};
  t = zeros(size(theta));
  for iteration = 1:150
    [f, g, H] = pseudoLikelihood(t, data);
    t = clipL1(t - g / max(eig(H)), radius, project);
  end
  fits(:, k) = t;
  printf('  %-12s objective per node %.5f, budget used %.3f\n', projections{k, 1}, ...
         pseudoLikelihood(t, data) / (nNodes * nInstances), sum(abs(t)));
end
printf('  largest difference between the three fits: %.2e\n\n', max(max(abs(fits - fits(:, 1)))));

writeImage(fullfile(outdir, 'clean'), clean);
writeImage(fullfile(outdir, 'noisy'), min(max((test + 2) / 4, 0), 1));
writeImage(fullfile(outdir, 'denoised'), double(denoised));
writeImage(fullfile(outdir, 'sample'), reshape(double(sample == 1), nRows, nCols));
printf('Images written to %s: clean, noisy, denoised and sample (.pgm, .png)\n', outdir);
printf('Done in %.1f s\n', toc(started));
