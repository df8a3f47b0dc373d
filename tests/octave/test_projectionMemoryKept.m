function test_projectionMemoryKept()
  % Iterative methods call a projection millions of times in one session:
  % 10^5 calls of each projection, 7 * 10^4 successful and 3 * 10^4 failing,
  % through all of its call forms, must keep no memory. A leak check, not a
  % timing: the calls run in windows of 10^4, and a leak grows the process's
  % resident memory in every window (by 0.8 MB at 80 bytes a call), while
  % Octave's own pools grow by some MB over the first few 10^4 failing calls
  % and then stay as they are. The smallest growth of a window must be
  % below 0.2 MB. The failing calls run in plain loops on arguments made
  % once: an error costs Octave more the deeper the stack it unwinds.
  warning('off', 'all');  % the empty form of clipByQueue warns on every call
  names = {'clipByOrder', 'clipByQueue', 'clipByPivot'};
  for k = 1:numel(names)  % the first calls of each path settle the allocator
    succeed(names{k}, 1e4);
    fail(names{k}, 1e4);
  end
  window = 1e4;
  for k = 1:numel(names)
    grown = smallestGrowth(@() succeed(names{k}, window), 7);
    assert(grown <= 2e5, '%s: every 1e4 successful calls kept %d bytes or more', names{k}, grown);
    grown = smallestGrowth(@() fail(names{k}, window), 3);
    assert(grown <= 2e5, '%s: every 1e4 failing calls kept %d bytes or more', names{k}, grown);
  end
end

% The smallest growth of the resident memory over `windows` runs.
function grown = smallestGrowth(run, windows)
  grown = Inf;
  for w = 1:windows
    before = residentBytes();
    run();
    grown = min(grown, residentBytes() - before);
  end
end

% count successful calls of the function, cycling through its call forms.
function succeed(name, count)
  b = [3; 1; 2];
  d = [1; 2; 1];
  m = [3 4; 1 5; 2 6];
  for k = 1:count
    switch name
      case 'clipByOrder'
        switch mod(k, 5)
          case 0, x = clipByOrder(b, 3);
          case 1, x = clipByOrder(b, 10);    % the copy
          case 2, x = clipByOrder(b, 0);     % below the floor
          case 3, x = clipByOrder(m, 3);
          otherwise, x = clipByOrder(zeros(0, 1), 1);
        end
      case 'clipByQueue'
        switch mod(k, 6)
          case 0, x = clipByQueue(b, 3);
          case 1, [x, n] = clipByQueue(b, 3);
          case 2, x = clipByQueue(b, d, 3);
          case 3, [x, n] = clipByQueue(b, d', 3);
          case 4, x = clipByQueue(b, [], 10);
          otherwise, x = clipByQueue([], 3);  % warns, returns []
        end
      otherwise
        switch mod(k, 3)
          case 0, x = clipByPivot(b, 3);
          case 1, x = clipByPivot(b, 10);
          otherwise, x = clipByPivot(m, 3);
        end
    end
  end
end

% count failing calls of the function, cycling through bad arguments; each
% must fail.
function fail(name, count)
  b = [3; 1; 2];
  bInt = int32(b);
  matrix = [1 2; 3 4];
  short = [1; 2];
  text = 'x';
  failures = 0;
  for k = 1:count
    try
      switch name
        case 'clipByOrder'
          switch mod(k, 4)
            case 0, clipByOrder(bInt, 3);
            case 1, clipByOrder(b, text);
            case 2, clipByOrder(b);
            otherwise, clipByOrder(b, [1 2]);
          end
        case 'clipByQueue'
          switch mod(k, 5)
            case 0, clipByQueue(matrix, 3);
            case 1, clipByQueue(b, matrix, 3);
            case 2, clipByQueue(b, -1);
            case 3, clipByQueue(b, short, 3);
            otherwise, clipByQueue(b);
          end
        otherwise
          switch mod(k, 3)
            case 0, clipByPivot(b, -1);
            case 1, clipByPivot(bInt, 3);
            otherwise, clipByPivot(b, short);
          end
      end
    catch
      failures = failures + 1;
    end
  end
  assert(failures, count);
end

function bytes = residentBytes()
  text = fileread('/proc/self/status');
  kb = sscanf(regexp(text, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1}, '%d');
  bytes = kb * 1024;
end
