function test_notBuilt()
  % Every help file of an extension, called in place of the compiled file,
  % raises Quillon:notBuilt naming the function and how to build it, from
  % every path set-up where that happens; with the compiled folder first the
  % extension is called. Each set-up runs in a fresh octave-cli, as a user's.
  root = getenv('QUILLON_SOURCE_DIR');
  built = fileparts(which('Quillon_seedDraws'));      % build/octave of this build
  names = {'Quillon_linkCovariates', 'Quillon_chainDraw', 'Quillon_condLikCurv', ...
           'clipByOrder', 'clipByQueue', 'clipByPivot', 'Quillon_seedDraws'};
  % A folder like a build that failed: the help files and helpers, no compiled file.
  unbuilt = tempname();
  mkdir(unbuilt);
  copyfile(fullfile(built, '*.m'), unbuilt);
  copyfile(fullfile(built, 'private'), fullfile(unbuilt, 'private'));
  delete(fullfile(unbuilt, '*.mex'));
  setups = {
    root,                       'addpath(''toolbox'')',                           'quillon_build()';
    root,                       sprintf('addpath(''%s''); addpath(''toolbox'')', built), ['addpath(''' built ''')'];
    fullfile(root, 'toolbox'),  sprintf('addpath(''%s'')', built),               'another folder';
    root,                       sprintf('addpath(''%s'')', unbuilt),             'quillon_build()'};
  for s = 1:rows(setups)
    for k = 1:numel(names)
      code = sprintf(['%s; try, %s(1); disp(''no error''); catch err, ' ...
                      'printf(''%%s|%%s\\n'', err.identifier, err.message); end'], setups{s, 2}, names{k});
      output = octaveIn(setups{s, 1}, code);
      assert(any(strfind(output, ['Quillon:notBuilt|' names{k} ' is not built'])), ...
             sprintf('set-up %d, %s: %s', s, names{k}, output));
      assert(any(strfind(output, setups{s, 3})), sprintf('set-up %d, %s: %s', s, names{k}, output));
    end
  end
  % The compiled folder added last comes first: the extension answers.
  output = octaveIn(root, sprintf(['addpath(''toolbox''); addpath(''%s''); ' ...
                                   'disp(clipByPivot([3; 1; 2], 3)'')'], built));
  assert(any(strfind(output, '2   0   1')), output);
  % The help text is still there for help, and the call form for the error.
  text = evalc('help clipByOrder');
  assert(any(strfind(text, 'x = clipByOrder(b, tau)')));
  confirm_recursive_rmdir(false);
  rmdir(unbuilt, 's');
end

function output = octaveIn(folder, code)
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [~, output] = system(sprintf('cd "%s" && "%s" --no-history --norc --quiet --eval "%s" 2>&1', ...
                               folder, octave, code));
end
