% Quillon demo: run by "./run demo" in octave-cli.
addpath(getenv('QUILLON_OCTAVE_DIR'));

printf('Quillon demo\n\n');

% Edge features of a 2 x 2 grid from per-pixel features.
nodeFeatures = reshape(1:8, 2, 1, 4);        % 2 instances, 1 feature, 4 nodes
edgeEnds = int32([1 2; 1 3; 2 4; 3 4]);
edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds + 0);
printf('Edge features of a 2 x 2 grid (instance 1, one row per edge):\n');
disp(squeeze(edgeFeatures(1, :, :))');
