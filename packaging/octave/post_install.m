function post_install(desc)
  % pkg install calls this once the package is in place. Octave reads the
  % help of a MEX file from the .m file of the same name in the same folder,
  % and pkg puts compiled files and .m files in different folders: each help
  % file moves beside its compiled extension.
  mexFiles = dir(fullfile(desc.archprefix, '*', '*.mex'));
  for k = 1:numel(mexFiles)
    [~, name] = fileparts(mexFiles(k).name);
    help = fullfile(desc.dir, [name '.m']);
    if exist(help, 'file') == 2
      [ok, message] = movefile(help, mexFiles(k).folder);
      if ~ok
        error('quillon:install', 'cannot move the help of %s: %s', name, message);
      end
    end
  end
end
