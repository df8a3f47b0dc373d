% Quillon demo: denoising a binary image with a pairwise model on a grid.
%
% Run by "./run demo" (octave-cli), or in Octave from the project folder
% after a build: run examples/quillon_demo.m (it finds build/octave, or
% toolbox/mex-octave from quillon_build, itself). It makes its own data,
% fits the model by maximum pseudo-likelihood (quillon_fit), denoises a fresh
% noisy image by seeded Gibbs sampling and by iterated conditional modes
% (quillon_decode), fits the same model under an l1
% budget with each of the three projections, and writes the images to
% examples/output as PGM and PNG files, with one side-by-side PNG of all four.
% It uses the toolkit throughout: no graph array is written by hand, and no
% argument of any call changes.

1;  % a script file that defines functions

function useExtensions(root)
  % Puts the compiled extensions first on the path, with the toolkit, unless
  % they already are: QUILLON_OCTAVE_DIR, then build/octave, then the
  % folder of quillon_build.
  if exist('Quillon_seedDraws') == 3 && exist('quillon_graph') == 2 %#ok<EXIST>
    return;
  end
  candidates = {getenv('QUILLON_OCTAVE_DIR'), fullfile(root, 'build', 'octave'), ...
                fullfile(root, 'toolbox', 'mex-octave'), fullfile(root, 'toolbox', 'mex-matlab')};
  for k = 1:numel(candidates)
    folder = candidates{k};
    if ~isempty(folder) && (exist(fullfile(folder, 'Quillon_seedDraws.mex'), 'file') || ...
                            exist(fullfile(folder, ['Quillon_seedDraws.' mexext()]), 'file'))
      addpath(fullfile(root, 'toolbox'));
      addpath(folder);   % in front of the toolbox's help files
      return;
    end
  end
  error('Quillon:notBuilt', ['The Quillon extensions are not built: run ./run demo in a ' ...
        'shell, or addpath(''toolbox''); quillon_build() in Octave, from %s.'], root);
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

function image = sideBySide(images)
  % One image of the given ones in a row, with a grey gap between them.
  gap = 0.5 * ones(rows(images{1}), 2);
  parts = [images; repmat({gap}, 1, numel(images))];
  image = [parts{1:end - 1}];
end

here = fileparts(mfilename('fullpath'));
root = fileparts(here);
useExtensions(root);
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
G = quillon_graph('grid', nRows, nCols);     % nodes numbered as the pixels
nInstances = 8;
X = ones(nInstances, 2, G.nNodes);           % features: bias and the noisy pixel
for i = 1:nInstances
  X(i, 2, :) = reshape(noisy(), 1, 1, G.nNodes);
end
[Z, edgeNames] = quillon_symEdgeFeatures(G, X, {'bias', 'absDiff', 'product'});
labels = repmat(2 - clean(:)', nInstances, 1);   % state 1 = foreground
printf('Quillon %s demo: %d x %d image, %d nodes, %d edges, %d training images\n\n', ...
       quillon_version(), nRows, nCols, G.nNodes, G.nEdges, nInstances);
perNode = 1 / (G.nNodes * nInstances);
objective = @(theta) quillon_pseudoLik(G, theta, X, Z, labels, true);

% Maximum pseudo-likelihood, by Newton steps with the curvature of the extension.
printf('Fit of the pseudo-likelihood (tied weights, quillon_fit)\n');
[theta, info] = quillon_fit(G, X, Z, labels, true, 'standardErrors', true);
printf('  %s: %s after %d iterations, objective per node %.5f, gradient norm %.2e\n', ...
       info.method, info.stopped, info.iterations, info.objective * perNode, info.gradientNorm);
nodeNames = {'bias', 'pixel'};
printf('  node weights (state 1 = foreground), with standard errors:\n');
for k = 1:2
  printf('    %-12s %8.3f  (%.3f)\n', nodeNames{k}, info.nodeParams(k), info.nodeStandardErrors(k));
end
printf('  edge weights (equal states):\n');
for k = 1:numel(edgeNames)
  printf('    %-12s %8.3f  (%.3f)\n', edgeNames{k}, info.edgeParams(k), info.edgeStandardErrors(k));
end
printf('\n');

% Denoising a fresh image: seeded Gibbs samples of the fitted model and each
% pixel's most frequent state over them; and iterated conditional modes from
% the pixels' own most likely states.
test = noisy();
Xtest = ones(1, 2, G.nNodes);
Xtest(1, 2, :) = reshape(test, 1, 1, G.nNodes);
Ztest = quillon_symEdgeFeatures(G, Xtest, {'bias', 'absDiff', 'product'});
[nodePot, edgePot] = quillon_potentials(G, theta, Xtest, Ztest, true);
nSamples = 30;
samples = quillon_sample(G, nodePot, edgePot, 20, 'samples', nSamples, 'seed', 7);
denoised = reshape(quillon_decode(samples) == 1, nRows, nCols);
[modes, icmInfo] = quillon_decode(G, nodePot, edgePot);
icmImage = reshape(modes == 1, nRows, nCols);
pixelwise = test > 0;
printf('Denoising a fresh noisy image (%d Gibbs samples of 20 sweeps, seed 7)\n', nSamples);
printf('  accuracy of the noisy pixels thresholded at 0: %5.1f %%\n', 100 * mean(pixelwise(:) == clean(:)));
printf('  accuracy of the mode over the samples:         %5.1f %%\n', 100 * mean(denoised(:) == clean(:)));
printf('  accuracy of iterated conditional modes:        %5.1f %% (%d sweeps)\n\n', ...
       100 * mean(icmImage(:) == clean(:)), icmInfo.sweeps);

% The same fit under an l1 budget on the weights, by projected gradient
% steps, with each of the three projections; then quillon_fit under the same
% budget (projected Newton steps), which also reaches the budget's optimum.
radius = 0.5 * sum(abs(theta));
projections = {'clipByOrder', @clipByOrder; 'clipByQueue', @clipByQueue; 'clipByPivot', @clipByPivot};
printf('Projected gradient (150 steps of 1/L) under the budget sum(abs(weights)) <= %.3f\n', radius);
fits = zeros(numel(theta), rows(projections));
for k = 1:rows(projections)
  project = projections{k, 2};
  t = zeros(size(theta));
  for iteration = 1:150
    [f, g, H] = objective(t);
    t = clipL1(t - g / max(eig(H)), radius, project);
  end
  fits(:, k) = t;
  printf('  %-12s objective per node %.5f, budget used %.3f\n', projections{k, 1}, ...
         objective(t) * perNode, sum(abs(t)));
end
printf('  largest difference between the three fits: %.2e\n', max(max(abs(fits - fits(:, 1)))));
[budgeted, budgetInfo] = quillon_fit(G, X, Z, labels, true, 'l1', radius);
printf('  quillon_fit (%s, %d iterations): objective per node %.5f, budget used %.3f\n\n', ...
       budgetInfo.method, budgetInfo.iterations, budgetInfo.objective * perNode, ...
       sum(abs(budgeted)));

noisyShown = min(max((test + 2) / 4, 0), 1);
sampleShown = reshape(double(samples(:, end) == 1), nRows, nCols);
writeImage(fullfile(outdir, 'clean'), clean);
writeImage(fullfile(outdir, 'noisy'), noisyShown);
writeImage(fullfile(outdir, 'denoised'), double(denoised));
writeImage(fullfile(outdir, 'sample'), sampleShown);
writeImage(fullfile(outdir, 'side_by_side'), ...
           sideBySide({clean, noisyShown, double(denoised), sampleShown}));
printf('Images written to %s: clean, noisy, denoised, sample, and side_by_side\n', outdir);
printf('  (clean | noisy | denoised | sample in one image), as .pgm and .png\n');
printf('Done in %.1f s\n', toc(started));
