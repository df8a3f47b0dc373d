function test_toolboxBuild()
  % The toolbox build script compiles every extension of the list with the host's
  % own mex command, into a folder that then works on the path. Run as a user
  % does, in a fresh octave-cli from the project folder after a relative
  % addpath('toolbox'): no load-path warnings, the current folder unchanged.
  root = getenv('QUILLON_SOURCE_DIR');
  outdir = tempname();
  code = sprintf(['addpath(''toolbox''); built = quillon_build(''%s''); ' ...
                  'printf(''built:%%s\\n'', strjoin(built, '',''));  printf(''pwd:%%s\\n'', pwd())'], outdir);
  [status, output] = octaveIn(root, code);
  assert(status, 0, output);
  assert(isempty(strfind(output, 'load_path')), output);
  assert(isempty(strfind(lower(output), 'warning')), output);
  assert(any(strfind(output, ['pwd:' canonical(root)])) || any(strfind(output, ['pwd:' root])), output);
  built = strsplit(regexp(output, 'built:([^\n]*)', 'tokens', 'once'){1}, ',');
  % Every deliverable of the list, in its order: the first field of each line
  % that is no comment and no "(...)" line of shared units.
  listed = regexp(fileread(fullfile(root, 'deliverables.txt')), '^(\w+)\s*\|', 'tokens', 'lineanchors');
  listed = cellfun(@(t) t{1}, listed, 'UniformOutput', false);
  assert(numel(listed), 8);
  assert(built, listed);
  for k = 1:numel(built)
    assert(exist(fullfile(outdir, [built{k} '.mex']), 'file') > 0, built{k});
    assert(exist(fullfile(outdir, [built{k} '.m']), 'file') == 2, built{k});
  end
  assert(exist(fullfile(outdir, 'private', 'quillon_notBuilt.m'), 'file') == 2);
  % Without a result it says where the extensions are and how to add them.
  [status, output] = octaveIn(root, sprintf('addpath(''toolbox''); quillon_build(''%s'')', outdir));
  assert(status, 0, output);
  assert(any(strfind(output, sprintf('addpath(''%s'')', outdir))), output);

  % The freshly built extension is the one called.
  rmpath(fileparts(which('Quillon_linkCovariates')));
  addpath(outdir);
  e = Quillon_linkCovariates(reshape([1 2 3 4], 1, 2, 2), int32([2 1]));
  assert(e(:)', [3 4 1 2]);
  confirm_recursive_rmdir(false);
  rmdir(outdir, 's');
end

function [status, output] = octaveIn(folder, code)
  % A fresh octave-cli in the folder, as a user starts one.
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, output] = system(sprintf('cd "%s" && "%s" --no-history --norc --quiet --eval "%s" 2>&1', ...
                                    folder, octave, code));
end

function p = canonical(p)
  [ok, info] = fileattrib(p);
  if ok, p = info.Name; end
end
