function kind = quillon_poolKind(pool, caller)
%quillon_poolKind  'here' (0 or []), 'local' (N workers) or 'cluster' (a pconnect connection).
%   Any other pool fails with a message that starts with caller, the
%   function the user called.
  if isa(pool, 'pconnections')
    kind = 'cluster';
  elseif isempty(pool) && (isnumeric(pool) || islogical(pool))
    kind = 'here';
  elseif isnumeric(pool) && isreal(pool) && isscalar(pool) && ~issparse(pool) && pool == 0
    kind = 'here';
  elseif isnumeric(pool) && isreal(pool) && isscalar(pool) && ~issparse(pool) && pool >= 1 && ...
         pool == fix(pool) && isfinite(pool)
    kind = 'local';
  else
    error('Quillon:invalidArgument', ['%s: the pool has to be 0 or [] (this process), a ' ...
          'whole number of local workers (1 or more) or a pconnect connection; it is %s.'], ...
          caller, quillon_describe(pool));
  end
end
