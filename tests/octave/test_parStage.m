function test_parStage()
  % Staged shards evaluated at weights on the workers: the single extension
  % call on the potentials at those weights, bit for bit with one shard and
  % within 1e-12 otherwise, the same bits for a layout on any pool, repeated
  % calls at new weights, and the staging gone after release.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');
  pkg load parallel
  for tied = [1 0]
    d = quillonParFixture(3, 4, 29, tied, 3 + tied);
    whole = wholeCall(d, d.w, d.v);
    for layout = {1, 3, [20 9]}
      here = staged(0, d, layout{1}, d.w, d.v);
      onWorkers = staged(3, d, layout{1}, d.w, d.v);
      what = sprintf('tied=%d, layout %s', tied, mat2str(layout{1}));
      quillonAssertSameBits(onWorkers, here, [what ', workers and this process']);
      if isequal(layout{1}, 1)
        quillonAssertSameBits(here, whole, [what ', one shard']);
      else
        quillonAssertClose(here, whole, 1e-12, what);
      end
    end
    % One staging, several weights, as a fit calls it; gradients only with
    % three results.
    stage = quillon_parStage(2, d.X, d.Z, d.labels, d.edgeEnds, d.nodeEdgeStart, ...
                             d.nodeEdgeList, d.tied, 1);
    for step = 1:3
      w = d.w * step / 2; v = d.v - step / 10;
      r = cell(1, 6);
      [r{:}] = quillon_parObjective(stage, w, v);
      quillonAssertSameBits(r, wholeCall(d, w, v), sprintf('tied=%d, step %d', tied, step));
      [f, g, h] = quillon_parObjective(stage, w, v);
      assert(isequal(f, r{1}) && isequal(g, r{2}) && isequal(h, r{3}));
    end
    quillon_parUnstage(stage);
  end
  checkRelease();
  disp('staged shards match the single call');
end

function r = wholeCall(d, w, v)
  [nodePot, edgePot] = quillon_logLinearPot(w, v, d.X, d.Z);
  nw = numel(w); nv = numel(v);
  r = cell(1, 6);
  [r{:}] = Quillon_condLikCurv(zeros(nw, 1), zeros(nv, 1), [], [], d.X, d.Z, d.labels, ...
      nodePot, edgePot, d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList, d.tied, ...
      zeros(nw), zeros(nv), zeros(nv, nw));
end

function r = staged(pool, d, layout, w, v)
  stage = quillon_parStage(pool, d.X, d.Z, d.labels, d.edgeEnds, d.nodeEdgeStart, ...
                           d.nodeEdgeList, d.tied, layout);
  assert(numel(stage.sizes), numel(quillon_shardSizes(rows(d.labels), layout)));
  r = cell(1, 6);
  [r{:}] = quillon_parObjective(stage, w, v);
  quillon_parUnstage(stage);
end

function checkRelease()
  d = quillonParFixture(2, 2, 5, 1, 9);
  labels = d.labels;
  stage = quillon_parStage(0, d.X, d.Z, d.labels, d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList, 1, 2);
  folder = fullfile(tempdir(), sprintf('quillon-stage-%s-%s', stage.token, gethostname()));
  assert(exist(folder, 'dir') == 7);
  expectError(@() quillon_parObjective(stage, d.w(1:2), d.v), 'Quillon:invalidArgument', 'weights');
  expectError(@() quillon_parObjective(stage, single(d.w), d.v), 'Quillon:invalidArgument', 'weights');
  quillon_parUnstage(stage);
  assert(exist(folder, 'dir') == 0);
  expectError(@() quillon_parObjective(stage, d.w, d.v), 'Quillon:parallelFailed', 'not on this machine');
  bad = labels; bad(2) = int32(0);
  expectError(@() quillon_parStage(0, d.X, d.Z, bad, d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList, 1), ...
              'Quillon:invalidArgument', 'labels');
  expectError(@() quillon_parStage(0, d.X, d.Z(:, :, 1:3), labels, d.edgeEnds, d.nodeEdgeStart, ...
                                   d.nodeEdgeList, 1), 'Quillon:invalidArgument', 'edgeFeatures');
  expectError(@() quillon_parStage(0, d.X, d.Z, labels, d.edgeEnds, d.nodeEdgeStart, ...
                                   d.nodeEdgeList, 1, 0), 'Quillon:invalidArgument', 'at least 1');
  assert(isequal(labels, d.labels));
end

function expectError(call, identifier, text)
  try
    call();
  catch err
    if ~strcmp(err.identifier, identifier) || isempty(strfind(err.message, text))
      error('parStage:message', 'unexpected error: %s (%s)', err.message, err.identifier);
    end
    return;
  end
  error('parStage:accepted', 'a call expected to fail (%s) succeeded', text);
end
