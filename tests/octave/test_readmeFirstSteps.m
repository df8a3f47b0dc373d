function test_readmeFirstSteps()
  % The README's first steps run as written (the addpath line aside: the
  % build's folder is on the path already) and give what they promise.
  text = fileread(fullfile(getenv('QUILLON_SOURCE_DIR'), 'README.md'));
  section = text(strfind(text, '## First steps'):end);
  block = regexp(section, '```matlab\n(.*?)```', 'tokens', 'once');
  lines = strsplit(block{1}, "\n");
  lines = lines(cellfun(@isempty, regexp(lines, '^addpath', 'once')));
  code = strjoin(lines, "\n");
  randn('seed', 2);
  rand('seed', 2);
  evalc(code);
  assert(all(isfinite(theta)));
  assert(info.objective < 0.6 * 20 * 256 * log(2));   % well below that of zero weights
  assert(strcmp(info.stopped, 'gradient'));
  [~, g] = quillon_pseudoLik(G, theta, X, Z, labels, true);
  assert(norm(g, Inf) <= 1e-8 * 20 * 256);
  assert(isequal(names, {'bias', 'absDiff(2)'}));
  assert(size(w), [2 1]);
  assert(size(v), [2 1]);
  assert(all(info.standardErrors > 0 & isfinite(info.standardErrors)));
  assert(isequal(size(info.standardErrors), [4 1]));
  assert(size(S), [256 5]);
  assert(class(S), 'int32');
  assert(isequal(G, quillon_graph('grid', 16, 16)));     % nothing of G changed
  again = quillon_sample(G, nodePot, edgePot, 20, 'samples', 5, 'seed', 1);
  assert(isequal(again, S));
end
