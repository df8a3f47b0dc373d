function test_parStage()
  % Staged shards evaluated at parameters on the workers: quillon_pseudoLik
  % on all instances, bit for bit with one shard and within 1e-12 otherwise,
  % the same bits for a layout on any pool, repeated calls at new
  % parameters, and the staging gone after release.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');
  pkg load parallel
  for tied = [true false]
    d = quillonParFixture(3, 4, 29, tied, 3 + tied);
    theta = [d.w; d.v];
    whole = wholeCall(d, theta);
    for layout = {1, 3, [20 9]}
      here = staged(0, d, layout{1}, theta);
      onWorkers = staged(3, d, layout{1}, theta);
      what = sprintf('tied=%d, layout %s', tied, mat2str(layout{1}));
      quillonAssertSameBits(onWorkers, here, [what ', workers and this process']);
      if isequal(layout{1}, 1)
        quillonAssertSameBits(here, whole, [what ', one shard']);
      else
        quillonAssertClose(here, whole, 1e-12, what);
      end
    end
    % One staging, several parameters, as a fit calls it; fewer results
    % give the same leading ones.
    stage = quillon_parStage(2, d.G, d.X, d.Z, d.labels, tied, 1);
    for step = 1:3
      t = theta * step / 2 - step / 10;
      r = cell(1, 3);
      [r{:}] = quillon_parObjective(stage, t);
      quillonAssertSameBits(r, wholeCall(d, t), sprintf('tied=%d, step %d', tied, step));
      [f, g] = quillon_parObjective(stage, t);
      assert(isequal(f, r{1}) && isequal(g, r{2}) && isequal(quillon_parObjective(stage, t), f));
    end
    quillon_parUnstage(stage);
  end
  checkErrors();
  disp('staged shards match quillon_pseudoLik');
end

function r = wholeCall(d, theta)
  r = cell(1, 3);
  [r{:}] = quillon_pseudoLik(d.G, theta, d.X, d.Z, d.labels, d.tied);
end

function r = staged(pool, d, layout, theta)
  stage = quillon_parStage(pool, d.G, d.X, d.Z, d.labels, d.tied, layout);
  assert(stage.sizes, quillon_shardSizes(rows(d.labels), layout));
  r = cell(1, 3);
  [r{:}] = quillon_parObjective(stage, theta);
  quillon_parUnstage(stage);
end

function checkErrors()
  d = quillonParFixture(2, 2, 5, true, 9);
  labels = d.labels;
  theta = [d.w; d.v];
  stage = quillon_parStage(0, d.G, d.X, d.Z, d.labels, true, 2);
  folder = fullfile(tempdir(), sprintf('quillon-stage-%s-%s', stage.token, gethostname()));
  assert(exist(folder, 'dir') == 7);
  expectError(@() quillon_parObjective(stage, theta(1:2)), 'Quillon:invalidArgument', 'theta');
  expectError(@() quillon_parObjective(stage, single(theta)), 'Quillon:invalidArgument', 'theta');
  expectError(@() quillon_parObjective(struct(), theta), 'Quillon:invalidArgument', 'quillon_parStage');
  quillon_parUnstage(stage);
  assert(exist(folder, 'dir') == 0);
  expectError(@() quillon_parObjective(stage, theta), 'Quillon:parallelFailed', 'not on this machine');
  bad = labels; bad(2) = int32(0);
  expectError(@() quillon_parStage(0, d.G, d.X, d.Z, bad, true), 'Quillon:invalidArgument', 'labels');
  expectError(@() quillon_parStage(0, d.G, d.X, d.Z(:, :, 1:3), labels, true), ...
              'Quillon:invalidArgument', 'edgeFeatures');
  expectError(@() quillon_parStage(0, d.G, d.X, d.Z, labels, true, 0), ...
              'Quillon:invalidArgument', 'at least 1');
  expectError(@() quillon_parStage(-2, d.G, d.X, d.Z, labels, true, 1), ...
              'Quillon:invalidArgument', 'pool');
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
