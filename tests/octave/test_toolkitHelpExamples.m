function test_toolkitHelpExamples()
  % Every help text of the toolkit (toolbox/quillon_*.m) and of
  % Quillon_seedDraws has an example, and the example runs as written. A line
  % whose trailing comment is a value ("x'   % [1 2]", "isequal(a, b)   % true")
  % shows what the line gives: the comment is evaluated and compared with
  % the line's value (its assigned variable for an assignment). Comments in
  % words are left alone.
  root = getenv('QUILLON_SOURCE_DIR');
  addpath(fullfile(root, 'toolbox'), '-end');   % quillon_mexFlags is not copied to builds
  files = dir(fullfile(root, 'toolbox', 'quillon_*.m'));
  names = [{files.name}, {'Quillon_seedDraws.m'}];
  names(strcmp(names, 'quillon_build.m')) = [];
  assert(numel(names) >= 8);
  for k = 1:numel(names)
    lines = exampleLines(fullfile(root, 'toolbox', names{k}));
    assert(~isempty(lines), ['no example in the help of ' names{k}]);
    checked = runExample(lines);
    assert(checked > 0, ['no value is shown in the example of ' names{k}]);
  end
end

function lines = exampleLines(file)
  % The lines after "Example:" in the help block, without the comment
  % marker and the indent, up to "See also"; continued lines joined.
  text = fileread(file);
  all = strsplit(text, "\n");
  lines = {};
  inside = false;
  for k = 1:numel(all)
    line = all{k};
    if ~strncmp(line, '%', 1)
      if inside, break; end
      continue;
    end
    if ~isempty(regexp(line, '^%\s*Example:', 'once'))
      inside = true;
      continue;
    end
    if inside
      if ~isempty(regexp(line, '^%\s*See also', 'once')), break; end
      code = regexprep(line, '^%\s{0,5}', '');
      if ~isempty(lines) && ~isempty(regexp(lines{end}, '\.\.\.\s*$', 'once'))
        lines{end} = [regexprep(lines{end}, '\.\.\.\s*$', ' ') strtrim(code)];
      else
        lines{end + 1} = code; %#ok<AGROW>
      end
    end
  end
end

function checked = runExample(qExampleLines)
  % Runs the lines in this function's workspace; names start with q so as
  % not to meet the example's own variables.
  checked = 0;
  for qK = 1:numel(qExampleLines)
    qLine = qExampleLines{qK};
    [qCode, qExpected] = splitComment(qLine);
    if isempty(strtrim(qCode))
      continue;
    end
    qTarget = regexp(qCode, '^\s*([A-Za-z]\w*)\s*=[^=]', 'tokens', 'once');
    if isempty(qExpected)
      eval([qCode ';']);
      continue;
    end
    if isempty(qTarget)
      qValue = eval(qCode);
    else
      eval([qCode ';']);
      qValue = eval(qTarget{1});
    end
    qWant = eval(qExpected);
    assert(isequal(size(qValue), size(qWant)) || (isvector(qValue) && numel(qValue) == numel(qWant)), ...
           sprintf('example line "%s": size %s, shown %s', qLine, mat2str(size(qValue)), ...
                   mat2str(size(qWant))));
    assert(double(qValue(:)), double(qWant(:)), 1e-12 * max(1, max(abs(double(qWant(:))))));
    checked = checked + 1;
  end
end

function [code, expected] = splitComment(line)
  % The trailing comment, when it is a value: a bracketed array, a number,
  % true or false, or a call such as log(10).
  expected = '';
  code = line;
  at = regexp(line, '\s%\s', 'once');
  if isempty(at)
    if strncmp(strtrim(line), '%', 1), code = ''; end
    return;
  end
  code = line(1:at - 1);
  comment = strtrim(line(at + 2:end));
  if ~isempty(regexp(comment, '^(\[[-\d\s.;,]*\]|-?[\d.]+|true|false|log\([\d/.]+\))$', 'once'))
    expected = comment;
  end
end
