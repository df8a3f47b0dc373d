function built = quillon_build(outdir)
%quillon_build  Compile the Quillon extensions with the host's own mex command.
%
%   quillon_build() compiles every Quillon extension that deliverables.txt
%   lists into the folder mex-octave or mex-matlab beside this file, one
%   folder per host, and copies the help files beside them. Add that folder to the path:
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

  [names, units, includeDirs] = readDeliverables(fullfile(root, 'deliverables.txt'));
  includes = cellfun(@(d) ['-I' fullfile(root, d)], includeDirs, 'UniformOutput', false);
  flags = cxx17Flags(isOctave);
  built = {};
  for k = 1:numel(names)
    name = names{k};
    sources = cellfun(@(s) fullfile(root, s), units{k}, 'UniformOutput', false);
    compileOne(name, sources, includes, outdir, isOctave, flags);
    copyfile(fullfile(here, [name '.m']), fullfile(outdir, [name '.m']));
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

function [names, units, includeDirs] = readDeliverables(file)
  % The deliverables of the list, each with every unit it compiles (its
  % gateway, the units of "(all)" and of its gateway's folder, its kernels),
  % and the folders of all units. Plain text: NAME | GATEWAY | KERNELS | FUZZ.
  text = fileread(file);
  lines = regexp(text, '\r?\n', 'split');
  names = {};
  entries = {};
  shared = struct();
  for k = 1:numel(lines)
    line = strtrim(lines{k});
    if isempty(line) || line(1) == '#'
      continue;
    end
    fields = cellfun(@strtrim, regexp(line, '\|', 'split'), 'UniformOutput', false);
    token = regexp(fields{1}, '^\((\w+)\)$', 'tokens', 'once');
    if ~isempty(token)
      shared.(token{1}) = unitsOf(fields{2});
    elseif numel(fields) == 4
      names{end + 1} = fields{1}; %#ok<AGROW>
      entries{end + 1} = {unitsOf(fields{2}), unitsOf(fields{3})}; %#ok<AGROW>
    else
      error('Quillon:badList', '%s: cannot read the line "%s".', file, line);
    end
  end
  units = cell(size(names));
  includeDirs = {};
  for k = 1:numel(names)
    gateway = entries{k}{1};
    family = fileparts(gateway{1});
    familyUnits = {};
    if isfield(shared, family)
      familyUnits = shared.(family);
    end
    units{k} = [gateway, familyUnits, shared.all, entries{k}{2}];
    for u = 1:numel(units{k})
      includeDirs{end + 1} = fileparts(units{k}{u}); %#ok<AGROW>
    end
  end
  includeDirs = unique(includeDirs);
end

function units = unitsOf(field)
  % The units of one field, separated by spaces.
  units = regexp(strtrim(field), '\s+', 'split');
  units = units(~cellfun(@isempty, units));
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
