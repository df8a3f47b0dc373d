function test_paramLikCurv()
  % Quillon_paramLikCurv in the real host: its help example, agreement with
  % Quillon_condLikCurv on the potentials of the same theta, the sparse
  % untied curvature, the same bits for every thread count, refusals, and
  % no argument changed.
  helpExample();

  G = quillon_graph('grid', 4, 3);
  nI = 70; nF = 2; nEF = 3;
  X = reshape(sin(1:nI * nF * G.nNodes), nI, nF, G.nNodes);
  Z = reshape(cos(0.7 * (1:nI * nEF * G.nEdges)), nI, nEF, G.nEdges);
  labels = int32(1 + (reshape(sin(3 * (1:nI * G.nNodes)), nI, G.nNodes) > 0));
  for tied = [true false]
    nP = nF + nEF;
    if ~tied, nP = nF * G.nNodes + nEF * G.nEdges; end
    theta = 0.4 * sin(1:nP)';
    [nodePot, edgePot] = quillon_potentials(G, theta, X, Z, tied);
    nNP = nF; nEP = nEF;
    if ~tied, nNP = nF * G.nNodes; nEP = nEF * G.nEdges; end
    [fRaw, ng, eg, nn, ee, en] = Quillon_condLikCurv(zeros(nNP, 1), zeros(nEP, 1), [], [], X, Z, ...
        labels, nodePot, edgePot, G.edgeEnds, G.nodeEdgeStart, G.nodeEdgeList, double(tied), ...
        zeros(nNP), zeros(nEP), zeros(nEP, nNP));
    Hraw = [nn, en'; en, ee];
    args = {theta, X, Z, labels, G.edgeEnds, G.nodeEdgeStart, G.nodeEdgeList, tied};
    snapshot = args;
    [f, g, H] = Quillon_paramLikCurv(args{:});
    assert(isequal(args, snapshot));
    assert(f, fRaw, -1e-12);
    assert(g, [ng; eg], 1e-12 * norm([ng; eg], Inf));
    assert(issparse(H), ~tied);
    assert(full(H), Hraw, 1e-12 * norm(Hraw(:), Inf));
    if ~tied
      % Exactly the blocks that can be nonzero: those of the dense one
      % (all of them are here, the features having no zeros).
      assert(isequal(spones(H), spones(sparse(Hraw))));
    end
    % The same bits on 1, 2, 3 and 8 threads, and without the curvature.
    for threads = [1 2 3 8]
      [f2, g2, H2] = Quillon_paramLikCurv(args{:}, threads);
      assert(quillonSameBits({f2, g2, full(H2)}, {f, g, full(H)}) && issparse(H2) == issparse(H));
      [f3, g3] = Quillon_paramLikCurv(args{:}, threads);
      assert(quillonSameBits({f3, g3}, {f, g}));
    end
  end

  % The staged objective (pool 0: this process) with a thread count for its
  % shards: the same bits for every count, quillon_pseudoLik's with one
  % shard, H sparse untied.
  for tied = [true false]
    nP = nF + nEF;
    if ~tied, nP = nF * G.nNodes + nEF * G.nEdges; end
    theta = 0.3 * cos(1:nP)';
    stage = quillon_parStage(0, G, X, Z, labels, tied, 1);
    r1 = cell(1, 3); r3 = cell(1, 3); whole = cell(1, 3);
    [r1{:}] = quillon_parObjective(stage, theta, 1);
    [r3{:}] = quillon_parObjective(stage, theta, 3);
    [whole{:}] = quillon_pseudoLik(G, theta, X, Z, labels, tied, 2);
    quillon_parUnstage(stage);
    assert(quillonSameBits({r1{1:2}, full(r1{3})}, {r3{1:2}, full(r3{3})}));
    assert(quillonSameBits({r1{1:2}, full(r1{3})}, {whole{1:2}, full(whole{3})}));
    assert(issparse(r1{3}), ~tied);
  end

  % Refused calls: the identifier and the parameter named.
  theta = zeros(5, 1);
  a = {theta, X, Z, labels, G.edgeEnds, G.nodeEdgeStart, G.nodeEdgeList, true};
  with = @(k, v) [a(1:k - 1), {v}, a(k + 1:end)];
  calls = {
    @() Quillon_paramLikCurv(a{1:7}),                               {'Eight or nine'};
    @() Quillon_paramLikCurv(with(1, zeros(4, 1)){:}),              {'''theta''', '5 values'};
    @() Quillon_paramLikCurv(with(1, sparse(theta)){:}),            {'''theta'''};
    @() Quillon_paramLikCurv(with(1, single(theta)){:}),            {'''theta'''};
    @() Quillon_paramLikCurv(with(2, single(X)){:}),                {'''nodeFeatures'''};
    @() Quillon_paramLikCurv(with(3, Z(:, :, 1:end - 1)){:}),       {'''edgeFeatures'''};
    @() Quillon_paramLikCurv(with(4, double(labels)){:}),           {'''labels''', 'double'};
    @() Quillon_paramLikCurv(with(4, labels + 1){:}),               {'''labels''', '1 and 2'};
    @() Quillon_paramLikCurv(with(5, G.edgeEnds + 20){:}),          {'edgeEnds'};
    @() Quillon_paramLikCurv(with(6, G.nodeEdgeStart(1:3)){:}),     {'''nodeEdgeStart'''};
    @() Quillon_paramLikCurv(with(7, double(G.nodeEdgeList)){:}),   {'''nodeEdgeList'''};
    @() Quillon_paramLikCurv(with(8, NaN){:}),                      {'''tied'''};
    @() Quillon_paramLikCurv(a{:}, -1),                             {'''nThreads'''};
    @() Quillon_paramLikCurv(a{:}, 'a'),                            {'''nThreads'''};
    @() quillon_pseudoLik(G, theta, X, Z, labels, true, -2),        {'''nThreads'''};
  };
  quillonExpectRefusals(calls);
  try
    [p, q, r, s] = Quillon_paramLikCurv(a{:});
    error('quillon:test', 'four results accepted');
  catch err
    assert(strcmp(err.identifier, 'Quillon:invalidArgument'), err.message);
  end
  assert(isequal(a{4}, labels));
  disp('Quillon_paramLikCurv: agrees, same bits, refusals');
end

function helpExample()
  % The example of the help text, run as written, then its stated values.
  text = fileread(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox', 'Quillon_paramLikCurv.m'));
  block = regexp(text, '%   Example:\n(.*?)%   See also', 'tokens', 'once'){1};
  code = regexprep(block, '(^|\n)%\s*', '$1');
  code = regexprep(code, '\.\.\.\s*\n', ' ');
  evalc(code);
  assert(f, log(35 / 2), 1e-14);
  assert(g, [-3/5 + 6/7; 3/5 + 6/7], 1e-14);
  assert(H, (6/25 + 6/49) * [1 0; 0 1] + (6/49 - 6/25) * [0 1; 1 0], 1e-14);
end
