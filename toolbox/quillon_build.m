function built = quillon_build(outdir)
%quillon_build  Compile the Quillon extensions with the host's own mex command.
%
%   quillon_build() compiles every Quillon extension whose sources are present
%   into the folder mex-octave or mex-matlab beside this file, one folder per
%   host, and copies the help files beside them. Add that folder to the path:
%     addpath(fullfile(fileparts(which('quillon_build')), 'mex-octave'))
%
%   quillon_build(outdir) writes into outdir instead.
%
%   built = quillon_build(...) returns the names of the extensions compiled.
%
%   Works in MATLAB (with a configured C++ compiler, see "mex -setup C++") and
%   in GNU Octave (mex is mkoctfile --mex there).

  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if nargin < 1
    if isOctave
      outdir = fullfile(here, 'mex-octave');
    else
      outdir = fullfile(here, 'mex-matlab');
    end
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end

  hostUnits = {'host/gatewayChecks.cpp', 'host/mexVersion.cpp'};
  graphUnits = {'graphical/graphIndex.cpp', 'graphical/graphChecks.cpp', 'graphical/graphGateway.cpp'};
  deliverables = { ...
    'Quillon_linkCovariates', [{'graphical/Quillon_linkCovariates.cpp', 'graphical/linkCovariates.cpp'}, graphUnits]; ...
    'Quillon_chainDraw',      [{'graphical/Quillon_chainDraw.cpp', 'graphical/chainDraw.cpp'}, graphUnits]; ...
    'Quillon_condLikCurv',    [{'graphical/Quillon_condLikCurv.cpp', 'graphical/condLikCurv.cpp'}, graphUnits]; ...
    'clipByOrder',            {'projection/clipByOrder.cpp', 'projection/sortProjection.cpp'}; ...
    'clipByQueue',            {'projection/clipByQueue.cpp', 'projection/oneProjectorCore.cpp', 'projection/heap.cpp'}; ...
    'clipByPivot',            {'projection/clipByPivot.cpp', 'projection/pivotProjection.cpp'}};

  includes = {['-I' fullfile(root, 'host')], ['-I' fullfile(root, 'graphical')], ...
              ['-I' fullfile(root, 'projection')]};
  built = {};
  for k = 1:size(deliverables, 1)
    name = deliverables{k, 1};
    sources = cellfun(@(s) fullfile(root, s), [deliverables{k, 2}, hostUnits], ...
                      'UniformOutput', false);
    if ~all(cellfun(@(s) exist(s, 'file') == 2, sources))
      continue;  % not part of this source tree
    end
    compileOne(name, sources, includes, outdir, isOctave);
    help = fullfile(here, [name '.m']);
    if exist(help, 'file') == 2
      copyfile(help, fullfile(outdir, [name '.m']));
    end
    built{end + 1} = name; %#ok<AGROW>
  end
end

function compileOne(name, sources, includes, outdir, isOctave)
  % Each extension compiles in a scratch folder of its own, so that units
  % shared by several extensions never meet as object files.
  scratch = tempname();
  mkdir(scratch);
  previous = cd(scratch);
  cleanup = onCleanup(@() finish(previous, scratch));
  if isOctave
    flags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', [flags ' -O2 -std=c++17']);
    restoreFlags = onCleanup(@() setenv('CXXFLAGS', flags));
    mex('-DQUILLON_REAL_HOST', includes{:}, '-o', fullfile(outdir, [name '.mex']), sources{:});
  else
    mex('-DQUILLON_REAL_HOST', includes{:}, 'CXXFLAGS=$CXXFLAGS -std=c++17', ...
        '-outdir', outdir, '-output', name, sources{:});
  end
end

function finish(previous, scratch)
  cd(previous);
  confirm_recursive_rmdir = false; %#ok<NASGU>
  rmdir(scratch, 's');
end
