function n = quillon_poolSize(pool)
%quillon_poolSize  Number of worker processes a pool of the parallel path runs on.
%
%   n = quillon_poolSize(pool): 1 for pool 0 or [] (this process), N for N
%   local workers (at most the number of cores, as parcellfun uses), and for
%   a pconnect connection the sum over its servers of their processes
%   (nlocaljobs where set with network_set, else the server's core count).
%   The parallel path's default shard count.
%
%   Example:
%     quillon_poolSize(0)                                    % 1
%     quillon_poolSize(1)                                    % 1
%
%   See also quillon_parPseudoLik, network_get_info.
  if isempty(pool) || (isnumeric(pool) && isscalar(pool) && pool == 0)
    n = 1;
  elseif isnumeric(pool) && isscalar(pool) && pool >= 1 && pool == fix(pool)
    n = min(double(pool), nproc());
  elseif isa(pool, 'pconnections')
    info = network_get_info(pool);
    info = info(~[info.local_machine]);
    counts = [info.nlocaljobs];
    counts(counts == 0) = [info(counts == 0).nproc];
    n = sum(counts);
  else
    error('Quillon:invalidArgument', ...
          'quillon_parPseudoLik: the pool has to be 0, a number of local workers or a pconnect connection.');
  end
end
