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
%   in GNU Octave (mex is mkoctfile --mex there), from any current folder,
%   which it never changes: the toolbox folder may be on the path by a
%   relative addpath('toolbox'). C++17 is asked for the way the configured
%   compiler reads it (quillon_mexFlags): CXXFLAGS for gcc, clang and MinGW,
%   COMPFLAGS for Microsoft Visual C++. Called without a result, it prints
%   the folder to add to the path.
%
%   See also quillon_mexFlags, quillon_version.

  here = absolutePath(fileparts(mfilename('fullpath')));
  root = fileparts(here);
  isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if nargin < 1
    if isOctave
      outdir = fullfile(here, 'mex-octave');
    else
      outdir = fullfile(here, 'mex-matlab');
    end
  end
  outdir = absolutePath(outdir);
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
    'clipByPivot',            {'projection/clipByPivot.cpp', 'projection/pivotProjection.cpp'}; ...
    'Quillon_seedDraws',      {'host/Quillon_seedDraws.cpp'}};

  includes = {['-I' fullfile(root, 'host')], ['-I' fullfile(root, 'graphical')], ...
              ['-I' fullfile(root, 'projection')]};
  flags = cxx17Flags(isOctave);
  built = {};
  for k = 1:size(deliverables, 1)
    name = deliverables{k, 1};
    sources = cellfun(@(s) fullfile(root, s), [deliverables{k, 2}, hostUnits], ...
                      'UniformOutput', false);
    if ~all(cellfun(@(s) exist(s, 'file') == 2, sources))
      continue;  % not part of this source tree
    end
    compileOne(name, sources, includes, outdir, isOctave, flags);
    help = fullfile(here, [name '.m']);
    if exist(help, 'file') == 2
      copyfile(help, fullfile(outdir, [name '.m']));
    end
    built{end + 1} = name; %#ok<AGROW>
  end
  % The help files call this when no compiled file comes first on the path.
  if ~exist(fullfile(outdir, 'private'), 'dir')
    mkdir(fullfile(outdir, 'private'));
  end
  copyfile(fullfile(here, 'private', 'quillon_notBuilt.m'), fullfile(outdir, 'private'));
  if nargout == 0
    fprintf('Quillon: %d extensions built in %s\n  addpath(''%s'')\n', numel(built), ...
            outdir, outdir);
    clear built;
  end
end

function flags = cxx17Flags(isOctave)
  % {variable, flag} for C++17 with the compiler that mex is configured with.
  if isOctave
    compiler = mkoctfile('-p', 'CXX');
  else
    selected = mex.getCompilerConfigurations('C++', 'Selected');
    if isempty(selected)
      error('Quillon:noCompiler', 'No C++ compiler is configured for mex: run mex -setup C++.');
    end
    compiler = [selected(1).Name ' ' selected(1).ShortName];
  end
  [variable, flag] = quillon_mexFlags(strtrim(compiler));
  flags = {variable, flag};
end

function compileOne(name, sources, includes, outdir, isOctave, flags)
  % Neither host writes object files into the current folder: Octave's mex
  % compiles several sources into temporary object files before it links,
  % MATLAB's into a temporary folder of its own; so units shared by several
  % extensions never meet as object files, and the current folder stays.
  [variable, flag] = flags{:};
  if isOctave
    % The variable replaces Octave's own flags for the call: keep optimising.
    previous = getenv(variable);
    setenv(variable, [previous ' -O2 ' flag]);
    restoreFlags = onCleanup(@() setenv(variable, previous));
    mex('-DQUILLON_REAL_HOST', includes{:}, '-o', fullfile(outdir, [name '.mex']), sources{:});
  else
    mex('-DQUILLON_REAL_HOST', includes{:}, [variable '=$' variable ' ' flag], ...
        '-outdir', outdir, '-output', name, sources{:});
  end
end

function p = absolutePath(p)
  % A relative folder taken from the current folder, as the path saw it.
  if isempty(regexp(p, '^([A-Za-z]:)?[\\/]', 'once'))
    p = fullfile(pwd(), p);
  end
end
