function test_version()
  % quillon_version gives the release of the build, as text and numbers,
  % and the NEWS file describes that release first.
  [text, numbers] = quillon_version();
  assert(text, getenv('QUILLON_VERSION'));
  assert(numbers, sscanf(getenv('QUILLON_VERSION'), '%d.%d.%d')');
  assert(class(numbers), 'double');
  assert(quillon_version(), text);
  news = fileread(fullfile(getenv('QUILLON_SOURCE_DIR'), 'NEWS'));
  first = regexp(news, 'changes for quillon (\d+\.\d+\.\d+):', 'tokens', 'once');
  assert(first{1}, text);
end
