function n = quillon_poolSize(pool, caller)
%quillon_poolSize  Number of worker processes a pool of the parallel path runs on.
%
%   n = quillon_poolSize(pool): 1 for pool 0 or [] (this process), N for N
%   local workers (at most the number of cores, as parcellfun uses), and for
%   a pconnect connection the sum over its servers of their processes
%   (nlocaljobs where set with network_set, else the server's core count).
%   The parallel path's default shard count.
%
%   n = quillon_poolSize(pool, caller) names caller (the function the user
%   called) in the message for a pool that is none of these
%   (Quillon:invalidArgument).
%
%   Example:
%     quillon_poolSize(0)                                    % 1
%     quillon_poolSize(1)                                    % 1
%
%   See also quillon_parPseudoLik, network_get_info.
  if nargin < 2
    caller = 'quillon_poolSize';
  end
  switch quillon_poolKind(pool, caller)
    case 'here'
      n = 1;
    case 'local'
      n = min(double(pool), nproc());
    case 'cluster'
      info = network_get_info(pool);
      info = info(~[info.local_machine]);
      counts = [info.nlocaljobs];
      counts(counts == 0) = [info(counts == 0).nproc];
      n = sum(counts);
  end
end
