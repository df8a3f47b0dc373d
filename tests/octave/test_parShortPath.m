function test_parShortPath()
  % The local workers run every job kind on the short load path that
  % quillon_parLocal sends them: no fallback to the whole path (it would
  % warn with Quillon:workerPath, an error here), no warning of theirs
  % about the short path (their stderr is that of a child session, read
  % here), the results of pool 0 bit for bit, through a growing and
  % shrinking worker count, a user's own parcellfun call on the running
  % workers in between and a restart of the workers.
  folders = unique({fileparts(which('quillon_parWorker')), fileparts(which('Quillon_condLikCurv'))});
  script = [tempname() '.m'];
  cleanup = onCleanup(@() unlink(script));
  fid = fopen(script, 'w');
  fprintf(fid, 'addpath(''%s'');\n', folders{:});
  fprintf(fid, '%s\n', childLines(){:});
  fclose(fid);
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, out] = system(sprintf('"%s" --no-history --norc --quiet "%s" 2>&1', octave, script));
  printf('%s', out);
  assert(status, 0);
  assert(~isempty(strfind(out, 'child done')), 'the child session did not finish');
  assert(isempty(regexpi(out, 'warning', 'once')), 'a warning in the child session or its workers');
end

function lines = childLines()
  lines = {
    'pkg load parallel';
    'warning(''error'', ''Quillon:workerPath'');';
    'rand(''state'', 3); randn(''state'', 3);';
    'G = quillon_graph(''grid'', 5, 6);';
    'X = cat(2, ones(12, 1, 30), randn(12, 1, 30)); Z = quillon_edgeFeatures(G, X);';
    'labels = int32(1 + (rand(12, 30) < 0.4)); theta = 0.3 * randn(6, 1);';
    'serial = quillon_parStage(0, G, X, Z, labels, true, 4);';
    'want = cell(1, 3); [want{:}] = quillon_parObjective(serial, theta); quillon_parUnstage(serial);';
    'for pool = [2 4 2]';
    '  stage = quillon_parStage(pool, G, X, [], labels, true, 4);';
    '  got = cell(1, 3); [got{:}] = quillon_parObjective(stage, theta);';
    '  f = quillon_parObjective(stage, theta);';
    '  quillon_parUnstage(stage);';
    '  assert(isequal(got, want) && isequal(f, want{1}), ''staged on %d workers'', pool);';
    '  assert(isequal(parcellfun(2, @(x) 2 * x, {1, 2, 3}, ''VerboseLevel'', 0), [2 4 6]));';
    'end';
    'parcellfun_set_nproc(0);';
    'P = [ones(30, 1), 2 * ones(30, 1)]; E = repmat([2 1; 1 2], 1, 1, G.nEdges);';
    'a = quillon_parSample(3, G, P, E, 4, ''samples'', 9, ''seed'', 11);';
    'assert(isequal(a, quillon_sample(G, P, E, 4, ''samples'', 9, ''seed'', 11)));';
    '[nodePot, edgePot] = quillon_potentials(G, theta, X, Z, true);';
    'raw = {zeros(2, 1), zeros(4, 1), [], [], X, Z, labels, nodePot, edgePot, G.edgeEnds, ...';
    '       G.nodeEdgeStart, G.nodeEdgeList, 1, zeros(2), zeros(4), zeros(4, 2)};';
    'here = cell(1, 6); [here{:}] = quillon_parPseudoLik(0, raw{:}, 3);';
    'there = cell(1, 6); [there{:}] = quillon_parPseudoLik(3, raw{:}, 3);';
    'assert(isequal(here, there));';
    'disp(''child done'')'};
end
