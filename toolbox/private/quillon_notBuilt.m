function quillon_notBuilt(helpFile)
%quillon_notBuilt  The error of an extension's help file called in place of the extension.
%
%   quillon_notBuilt(helpFile) raises Quillon:notBuilt for the extension
%   whose help file (full path without .m) was called. A compiled extension
%   takes precedence over the .m file in its own folder; the help file runs
%   only when no compiled file comes before it on the path: none is built,
%   the toolbox folder was added to the path after the compiled folder, or
%   the current folder (which comes first) is the toolbox folder. When a
%   compiled file exists further down the path, the message names its folder.
  [~, name] = fileparts(helpFile);
  later = compiledFolders(name);
  if strcmp(canonical(pwd()), canonical(fileparts(helpFile)))
    where = ['The current folder is the toolbox folder, and it comes before the whole path: ' ...
             'call it from another folder.'];
  elseif isempty(later)
    where = sprintf(['No compiled %s is on the path. Build the extensions with quillon_build() ' ...
                     '(or "./run demo" in a shell in the Quillon folder) and add the folder ' ...
                     'they are written to with addpath.'], name);
  else
    where = sprintf(['A compiled %s is in %s, but the path reaches this help file first: ' ...
                     'addpath(''%s'') puts that folder first.'], name, later{1}, later{1});
  end
  error('Quillon:notBuilt', '%s is not built: the call reached its help file %s.m. %s', ...
        name, helpFile, where);
end

function folders = compiledFolders(name)
  % Folders on the path holding a compiled file of the name for this host.
  suffixes = {['.' mexext()]};
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    suffixes{end + 1} = '.mex';
  end
  folders = {};
  entries = strsplit(path(), pathsep());
  for k = 1:numel(entries)
    for s = 1:numel(suffixes)
      if exist(fullfile(entries{k}, [name suffixes{s}]), 'file') == 2 || ...
         exist(fullfile(entries{k}, [name suffixes{s}]), 'file') == 3
        folders{end + 1} = entries{k}; %#ok<AGROW>
        break;
      end
    end
  end
end

function p = canonical(p)
  [ok, info] = fileattrib(p);
  if ok
    p = info.Name;
  end
end
