function test_readmeProjections()
  % The README's projection examples run as written and give the values
  % their comments state.
  text = fileread(fullfile(getenv('QUILLON_SOURCE_DIR'), 'README.md'));
  section = text(strfind(text, 'And a projection'):end);
  block = regexp(section, '```matlab\n(.*?)```', 'tokens', 'once');
  lines = strsplit(strtrim(block{1}), "\n");
  % Each line's comment begins with the value it gives: run the line, then
  % compare x (and k) with it.
  expected = {[2; 0; 1], [2; 0; 1], [2 0 1], [1.5 0]};
  assert(numel(lines) == 5);
  eval(lines{1});
  for j = 2:5
    evalc(lines{j});
    assert(isequal(x, expected{j - 1}), 'README line "%s"', lines{j});
    assert(sum(x) <= 3 + 8 * eps);
  end
  [~, k] = clipByQueue(b, 3);
  assert(k == 3);
end
