function test_parPseudoLik()
  % The sharded pseudo-likelihood against one whole call of the extension:
  % within 1e-12 relative for every layout, bit for bit with one shard, the
  % same bits for a given layout in this process and on local workers, and
  % nothing of the caller's changed.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');
  pkg load parallel
  for tied = [1 0]
    for curvature = [true false]
      d = quillonParFixture(3, 4, 37, tied, 11 + tied);
      args = condLikArgs(d, curvature);
      before = deepCopies(args);
      whole = cell(1, 6);
      [whole{:}] = Quillon_condLikCurv(args{:});
      what = sprintf('tied=%d, curvature=%d', tied, curvature);

      % One shard: the single call's bits, here and on a worker.
      quillonAssertSameBits(sharded(0, args, 1), whole, [what ', one shard']);
      quillonAssertSameBits(sharded(2, args, 1), whole, [what ', one shard on a worker']);
      quillonAssertSameBits(sharded(0, args, 37), sharded(0, args, 37), [what ', 37 shards twice']);

      % Several shards: rounding only; a given layout gives the same bits
      % whichever pool runs it.
      layouts = {2, 3, 5, [10 27], [0 37], 37, 50};
      rounded = 0;
      for k = 1:numel(layouts)
        here = sharded(0, args, layouts{k});
        rounded = rounded + ~quillonSameBits(here, whole);
        quillonAssertClose(here, whole, 1e-12, sprintf('%s, layout %s', what, mat2str(layouts{k})));
        quillonAssertSameBits(sharded(3, args, layouts{k}), here, ...
                       sprintf('%s, layout %s on 3 workers', what, mat2str(layouts{k})));
      end
      assert(rounded > 0, 'no layout rounds differently: the 1e-12 check tests nothing');
      % The default layout: one shard per worker.
      quillonAssertSameBits(sharded(4, args), sharded(0, args, quillon_poolSize(4)), [what ', default layout']);
      assertArgsUnchanged(args, before, what);
    end
  end
  checkErrors();
  disp('sharded pseudo-likelihood matches the single call');
end

function args = condLikArgs(d, curvature)
  if curvature
    curv = {d.nnc, d.eec, d.enc};
  else
    curv = {[], [], []};
  end
  args = {d.nodeGrad, d.edgeGrad, [], [], d.X, d.Z, d.labels, d.nodePot, d.edgePot, ...
          d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList, d.tied, curv{:}};
end

function r = sharded(pool, args, varargin)
  r = cell(1, 6);
  [r{:}] = quillon_parPseudoLik(pool, args{:}, varargin{:});
end

function copies = deepCopies(args)
  copies = cellfun(@(a) a + zeros(size(a), class(a)), args, 'UniformOutput', false);
end

function assertArgsUnchanged(args, before, what)
  for j = 1:numel(args)
    if ~isequal(args{j}, before{j}) || ~strcmp(class(args{j}), class(before{j}))
      error('parPseudoLik:changed', '%s: argument %d changed', what, j);
    end
  end
end

function checkErrors()
  d = quillonParFixture(2, 3, 6, 1, 5);
  args = condLikArgs(d, false);
  before = deepCopies(args);
  bad = args; bad{7}(4, 2) = int32(3);      % a label out of range in a later shard
  cases = {
    {0, args, {[2 2]}},     'Quillon:invalidArgument', 'sum to 4';
    {0, args, {0}},         'Quillon:invalidArgument', 'at least 1';
    {0, args, {[1.5 4.5]}}, 'Quillon:invalidArgument', 'shard layout';
    {-1, args, {}},         'Quillon:invalidArgument', 'pool';
    {'x', args, {}},        'Quillon:invalidArgument', 'pool';
    {2, bad, {3}},          'Quillon:invalidArgument', 'labels';
    {0, bad, {3}},          'Quillon:invalidArgument', 'labels';
    {0, args(1:15), {}},    'Quillon:invalidArgument', '16 arguments';
  };
  % An instance count that the potentials do not have.
  short = args; short{8} = short{8}(:, :, 1:5);
  cases(end + 1, :) = {{0, short, {}}, 'Quillon:invalidArgument', 'nodePot'};
  for k = 1:rows(cases)
    [call, identifier, text] = cases{k, :};
    try
      quillon_parPseudoLik(call{1}, call{2}{:}, call{3}{:});
      error('parPseudoLik:accepted', 'case %d accepted', k);
    catch err
      if ~strcmp(err.identifier, identifier) || isempty(strfind(err.message, text))
        error('parPseudoLik:message', 'case %d: %s (%s)', k, err.message, err.identifier);
      end
    end
  end
  assertArgsUnchanged(args, before, 'failed calls');
end
