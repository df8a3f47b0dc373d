function opts = quillon_chainOptions(pairs, nNodes, maxState, caller, names)
%quillon_chainOptions  The name-value options of quillon_sample and quillon_parSample.
%
%   opts = quillon_chainOptions(pairs, nNodes, maxState, caller, names)
%   reads the pairs whose names are in names (of 'samples', 'seed',
%   'nStates', 'layout', 'start', 'burnIn', 'thin') into opts.samples
%   (default 1), opts.seed ([]: none given), opts.nStates (int32 nNodes x 1;
%   default maxState everywhere), opts.layout ([]), opts.start ([] or the
%   int32 of whole numbers given; its size and ranges are the caller's and
%   Quillon_chainDraw's to check), opts.burnIn and opts.thin ([]: not
%   given; whole numbers, thin at least 1). caller starts every message.
%   With a seed the chain count is bounded by what quillon_parSeeds derives
%   seeds for.
  opts = struct('samples', 1, 'seed', [], 'nStates', [], 'layout', [], 'start', [], ...
                'burnIn', [], 'thin', []);
  list = sprintf('''%s'', ', names{:});
  list = list(1:end - 2);
  if mod(numel(pairs), 2) ~= 0
    error('Quillon:invalidArgument', ...
          '%s: options come in name-value pairs: %s, then a value.', caller, list);
  end
  for k = 1:2:numel(pairs)
    name = pairs{k};
    value = pairs{k + 1};
    if ~(ischar(name) && any(strcmp(name, names)))
      unknown(name, caller, list);
    end
    switch name
      case 'samples'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && ~issparse(value) && ...
             value >= 0 && value == fix(value) && isfinite(value))
          error('Quillon:invalidArgument', ...
                '%s: Option ''samples'' has to be a whole number, 0 or more; it is %s.', ...
                caller, quillon_describe(value));
        end
        opts.samples = double(value);
      case 'seed'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && ~issparse(value) && ...
             value >= 0 && value <= 4294967295 && value == fix(value))
          error('Quillon:invalidArgument', ['%s: Option ''seed'' has to be a whole number ' ...
                'from 0 to 4294967295; it is %s.'], caller, quillon_describe(value));
        end
        opts.seed = double(value);
      case 'nStates'
        opts.nStates = value;
      case 'layout'
        opts.layout = value;
      case 'start'
        if ~(isnumeric(value) && isreal(value) && ~issparse(value) && ~isempty(value) && ...
             all(value(:) == fix(value(:))))
          error('Quillon:invalidArgument', ['%s: Option ''start'' has to hold whole ' ...
                'numbers, one state per node (a full numeric array); it is %s.'], caller, ...
                quillon_describe(value));
        end
        opts.start = int32(value);
      case {'burnIn', 'thin'}
        least = double(strcmp(name, 'thin'));
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && ~issparse(value) && ...
             value >= least && value == fix(value) && value <= 2147483647)
          error('Quillon:invalidArgument', ['%s: Option ''%s'' has to be a whole number ' ...
                'of sweeps from %d to 2^31 - 1; it is %s.'], caller, name, least, ...
                quillon_describe(value));
        end
        opts.(name) = double(value);
    end
  end
  if ~isempty(opts.seed) && opts.samples > 4294967295
    error('Quillon:invalidArgument', ['%s: Option ''samples'' has to be at most 2^32 - 1 ' ...
          'with a seed (the chains quillon_parSeeds gives distinct seeds); it is %d.'], ...
          caller, opts.samples);
  end
  opts.nStates = stateCounts(opts.nStates, nNodes, maxState, caller);
end

function nStates = stateCounts(value, nNodes, maxState, caller)
  if isempty(value)
    nStates = zeros(nNodes, 1, 'int32');
    nStates(:) = maxState;
  elseif isnumeric(value) && isreal(value) && ~issparse(value) && ...
         all(value(:) == fix(value(:)))
    nStates = int32(value);   % whole values keep their value; ranges: Quillon_chainDraw
  else
    error('Quillon:invalidArgument', ['%s: Option ''nStates'' has to hold whole numbers ' ...
          '(a full numeric array); it is %s.'], caller, quillon_describe(value));
  end
end

function unknown(name, caller, list)
  if ischar(name)
    given = sprintf('''%s''', name);
  else
    given = ['of class ' class(name)];
  end
  % Each caller's message keeps the form it has always had.
  if strcmp(caller, 'quillon_sample')
    error('Quillon:invalidArgument', 'Unknown option %s: the options are %s.', given, list);
  end
  error('Quillon:invalidArgument', '%s: unknown option %s; the options are %s.', caller, ...
        given, list);
end
