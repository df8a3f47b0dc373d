function test_toolboxBuild()
  % The toolbox build script compiles every extension present with the host's
  % own mex command, into a folder that then works on the path.
  root = getenv('QUILLON_SOURCE_DIR');
  addpath(fullfile(root, 'toolbox'));
  outdir = tempname();
  built = quillon_build(outdir);
  assert(any(strcmp(built, 'Quillon_linkCovariates')));
  for k = 1:numel(built)
    assert(exist(fullfile(outdir, [built{k} '.mex']), 'file') > 0, built{k});
    if exist(fullfile(root, 'toolbox', [built{k} '.m']), 'file')
      assert(exist(fullfile(outdir, [built{k} '.m']), 'file') == 2, built{k});
    end
  end
  % The freshly built extension is the one called.
  rmpath(fileparts(which('Quillon_linkCovariates')));
  addpath(outdir);
  e = Quillon_linkCovariates(reshape([1 2 3 4], 1, 2, 2), int32([2 1]));
  assert(e(:)', [3 4 1 2]);
  confirm_recursive_rmdir(false);
  rmdir(outdir, 's');
end
