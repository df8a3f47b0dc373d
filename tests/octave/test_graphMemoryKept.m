function test_graphMemoryKept()
  % Calls that keep memory in the host show only over many calls: 10^5 calls
  % of each graph function, accepted and refused, in each of its forms, must
  % leave the process's resident memory within a small bound. (One host
  % keeps about 80 bytes per call when an extension reads an argument's
  % dimensions and then duplicates that argument: 8 MB over 10^5 calls.)
  calls = 1e5;
  bound = 2e6;   % bytes
  nodePot = [1 0; 0 1];
  edgePot = ones(2, 2);
  nStates = int32([2; 2]);
  features = reshape([11 12 21 22], 1, 2, 2);
  cases = {
    'linkCovariates', @() Quillon_linkCovariates(features, int32([1 2]))
    'linkCovariates refused', @() Quillon_linkCovariates(features, int32([1 3]))
    'chainDraw', @() Quillon_chainDraw(nodePot, edgePot, int32([1 2]), nStates, ...
                                      int32([1; 2; 3]), int32([1; 1]), 1)
    'chainDraw refused', @() Quillon_chainDraw(nodePot, edgePot, int32([1 2]), nStates, ...
                                              int32([1; 2; 2]), int32([1; 1]), 1)
    'condLikCurv in place', @() Quillon_condLikCurv(zeros(2, 1), zeros(1), [], [], ...
        ones(1, 1, 2), 1, int32([1 2]), [2 1; 1 1], [3 1; 1 3], int32([1 2]), ...
        int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), zeros(1), zeros(1, 2))
    'condLikCurv six results', @() sixResults()
    'condLikCurv refused', @() Quillon_condLikCurv(zeros(2, 1), zeros(1), [], [], ...
        ones(1, 1, 2), 1, int32([1 3]), [2 1; 1 1], [3 1; 1 3], int32([1 2]), ...
        int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), zeros(1), zeros(1, 2))
  };
  for k = 1:rows(cases)
    [what, f] = cases{k, :};
    callMany(f, 1000);   % the host's own caches settle first
    before = residentBytes();
    callMany(f, calls);
    grown = residentBytes() - before;
    printf('%-26s resident memory grew by %d bytes over %d calls\n', what, grown, calls);
    assert(grown < bound, '%s: resident memory grew by %d bytes over %d calls', what, grown, ...
           calls);
  end
end

function sixResults()
  [f, g, h, nnc, eec, enc] = Quillon_condLikCurv(zeros(2, 1), zeros(1), [], [], ...
      ones(1, 1, 2), 1, int32([1 2]), [2 1; 1 1], [3 1; 1 3], int32([1 2]), ...
      int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), zeros(1), zeros(1, 2));
end

function callMany(f, count)
  for k = 1:count
    try
      f();
    catch
    end
  end
end

% VmRSS of this process, in bytes.
function bytes = residentBytes()
  status = fileread('/proc/self/status');
  kb = regexp(status, 'VmRSS:\s*(\d+)\s*kB', 'tokens', 'once');
  bytes = 1024 * str2double(kb{1});
end
