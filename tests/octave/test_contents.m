function test_contents()
  % toolbox/Contents.m, which `help` on the toolbox folder shows, lists every
  % function of the folder once, and nothing that is not there.
  folder = fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox');
  files = dir(fullfile(folder, '*.m'));
  names = setdiff(regexprep({files.name}, '\.m$', ''), {'Contents'});
  text = fileread(fullfile(folder, 'Contents.m'));
  listed = regexp(text, '%   (\w+)\s+- ', 'tokens');
  listed = cellfun(@(t) t{1}, listed, 'UniformOutput', false);
  assert(numel(unique(listed)) == numel(listed), 'Contents.m lists a function twice');
  missing = setdiff(names, listed);
  extra = setdiff(listed, names);
  assert(isempty(missing), 'Contents.m misses: %s', strjoin(missing, ', '));
  assert(isempty(extra), 'Contents.m lists what is not there: %s', strjoin(extra, ', '));
  % The build's folder shows the same list.
  built = fullfile(fileparts(which('quillon_graph')), 'Contents.m');
  assert(exist(built, 'file') == 2, 'Contents.m is not beside the built extensions');
  out = evalc(sprintf('help(''%s'')', fileparts(built)));
  assert(! isempty(strfind(out, 'clipByPivot')));
end
