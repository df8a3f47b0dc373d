function octavePackageTest(tarball, expected)
  % The Octave package as a user meets it: pkg install of the tarball into a
  % scratch prefix, pkg load, and then every extension of the tree is there,
  % compiled, answers a correct call and has its help. The package lists
  % point into the scratch folder, so no other installation changes.
  scratch = tempname();
  mkdir(scratch);
  cleanup = onCleanup(@() removeScratch(scratch));
  pkg('prefix', fullfile(scratch, 'packages'), fullfile(scratch, 'arch'));
  pkg('local_list', fullfile(scratch, 'local_packages'));
  pkg('global_list', fullfile(scratch, 'global_packages'));

  pkg('install', '-local', tarball);
  installed = pkg('list');
  assert(numel(installed), 1);
  assert(installed{1}.name, 'quillon');
  [~, tarName] = fileparts(tarball);           % quillon-VERSION.tar
  assert(['quillon-' installed{1}.version '.tar'], tarName);

  pkg('load', 'quillon');
  assert(numel(expected) > 0);
  archDir = fileparts(which(expected{1}));
  assert(strncmp(archDir, scratch, numel(scratch)), archDir);

  % Exactly the extensions of the tree, all compiled.
  mexFiles = dir(fullfile(archDir, '*.mex'));
  assert(sort(strrep({mexFiles.name}, '.mex', '')), sort(expected));

  source = getenv('QUILLON_SOURCE_DIR');
  for k = 1:numel(expected)
    name = expected{k};
    assert(exist(name), 3, name);
    assert(strcmp(fileparts(which(name)), archDir), name);
    correctCall(name);
    helpFile = fullfile(source, 'toolbox', [name '.m']);
    if exist(helpFile, 'file')
      summary = regexprep(firstCommentLine(helpFile), ['^%' name '\s+'], '');
      text = evalc(['help ' name]);
      assert(any(strfind(text, summary)), ['no help for ' name]);
    end
  end

  % The toolkit came along: its version is the package's, and NEWS shows it.
  assert(quillon_version(), installed{1}.version);
  assert(quillon_graph([1 2], 2).nodeEdgeList, int32([1; 1]));
  assert(any(strfind(evalc('news quillon'), ['quillon ' installed{1}.version ':'])));

  pkg('unload', 'quillon');
  assert(exist(expected{1}), 0);
  pkg('uninstall', '-local', 'quillon');
  assert(isempty(pkg('list')));
end

function correctCall(name)
  % One call per extension with a result known exactly.
  switch name
    case 'Quillon_linkCovariates'
      e = Quillon_linkCovariates(reshape([11 12 21 22 31 32], 1, 2, 3), int32([1 2; 2 3]));
      assert(size(e), [1 4 2]);
      assert(e(:)', [11 12 21 22 21 22 31 32]);
    case 'Quillon_chainDraw'
      % Node 1 can only be in state 1 and node 2 only in state 2.
      sample = Quillon_chainDraw([1 0; 0 1], ones(2, 2, 1), int32([1 2]), int32([2 2]), ...
                                 int32([1 2 3]), int32([1 1]), 3);
      assert(sample, int32([1; 2]));
    case 'Quillon_condLikCurv'
      % Two nodes, one edge, potentials (2, 1), (1, 1) and 3 on equal states,
      % labels (1, 2), tied parameters.
      [f, g, h] = Quillon_condLikCurv(0, 0, [], [], ones(1, 1, 2), 1, int32([1 2]), ...
          [2 1; 1 1], [3 1; 1 3], int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1, 0, 0, 0);
      assert([f g h], [log(10) 3/20 27/20], 1e-15);
    case 'Quillon_paramLikCurv'
      % The same two nodes from theta (log 2, log 3), tied, labels (1, 2).
      [f, g] = Quillon_paramLikCurv([log(2); log(3)], ones(1, 1, 2), 1, int32([1 2]), ...
          int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1);
      assert([f; g], [log(35/2); 6/7 - 3/5; 6/7 + 3/5], 1e-14);
    case 'clipByOrder'
      assert(clipByOrder([3; 1; 2], 3), [2; 0; 1]);
    case 'clipByQueue'
      [x, k] = clipByQueue([3; 1; 2], 3);
      assert(x, [2; 0; 1]);
      assert(k, 3);
    case 'clipByPivot'
      assert(clipByPivot([3; 1; 2], 3), [2; 0; 1]);
    case 'Quillon_seedDraws'
      % The same seed, the same pivot draws: the stream that follows is the same.
      b = [5; 4; 3; 2; 1];
      Quillon_seedDraws(3);
      first = clipByPivot(b, 1);
      Quillon_seedDraws(3);
      assert(isequal(clipByPivot(b, 1), first));
    otherwise
      error('test:unknown', 'no correct call is known for %s: add one here', name);
  end
end

function line = firstCommentLine(file)
  % The summary line of a help file: its first comment line (the function
  % line comes before it).
  fid = fopen(file);
  line = fgetl(fid);
  while ischar(line) && ~strncmp(line, '%', 1)
    line = fgetl(fid);
  end
  fclose(fid);
end

function removeScratch(scratch)
  confirm_recursive_rmdir(false);
  rmdir(scratch, 's');
end
