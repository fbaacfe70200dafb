<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  English catalogue of the translation package PhraseBank.
  Hand-written: <source> is the Russian text exactly as the program uses it,
  <translation> its English text. All texts live in the one context
  "PhraseBank"; other modules add their own Russian texts to this context.
  A template keeps the placeholders of its source ("%s", "%d", "%.*f", ...),
  in the same order. Compiled to phrasebank_en.qm at build time (lrelease)
  and embedded in the library.
-->
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>PhraseBank</name>

    <!-- Captions of message boxes and general words -->
    <message><source>Подтверждение</source><translation>Confirmation</translation></message>
    <message><source>Ошибка</source><translation>Error</translation></message>
    <message><source>Предупреждение</source><translation>Warning</translation></message>
    <message><source>Уведомление</source><translation>Notification</translation></message>
    <message><source>Отчеты</source><translation>Reports</translation></message>
    <message><source>Отчет</source><translation>Report</translation></message>
    <message><source>Выход</source><translation>Exit</translation></message>
    <message><source>&lt;Все&gt;</source><translation>&lt;All&gt;</translation></message>
    <message><source>В отчет</source><translation>In report</translation></message>
    <message><source>Выберите таблицу</source><translation>Select the table</translation></message>

    <!-- Console check and service messages -->
    <message><source>Консоль</source><translation>Console</translation></message>
    <message><source>проверьте версию</source><translation>check the version</translation></message>
    <message><source>Версия файла: %s</source><translation>File version: %s</translation></message>
    <message><source>Версия продукта: %s</source><translation>Product version: %s</translation></message>
    <message><source>Необходима консоль с версией файла не ниже %s</source><translation>A console with file version %s or later is required</translation></message>
    <message><source>Сервис %s не найден</source><translation>Service %s not found</translation></message>
    <message><source>Сервис &quot;%s&quot;</source><translation>Service &quot;%s&quot;</translation></message>
    <message><source>Ошибка загрузки</source><translation>Loading error</translation></message>
    <message><source>Неизвестная ошибка</source><translation>Unknown error</translation></message>
    <message><source>Не найден</source><translation>Not found</translation></message>

    <!-- Access rights, sorting, searching -->
    <message><source>Некорректный режим доступа</source><translation>Incorrect access mode</translation></message>
    <message><source>Некорректные права доступа</source><translation>Incorrect access rights</translation></message>
    <message><source>Выполните перерегистрацию сервиса</source><translation>Register the service again</translation></message>
    <message><source>Сортировка этого набора данных невозможна</source><translation>This data set cannot be sorted</translation></message>
    <message><source>Некорректное поле сортировки &quot;%s&quot;</source><translation>Incorrect sorting field &quot;%s&quot;</translation></message>
    <message><source>Поиск</source><translation>Search</translation></message>
    <message><source>Поиск данных по полю &quot;%s&quot; невозможен</source><translation>Searching by the field &quot;%s&quot; is not possible</translation></message>
    <message><source>Не выбрано поле для поиска</source><translation>No search field is selected</translation></message>

    <!-- Record commands and navigator hints -->
    <message><source>Искать</source><translation>Find</translation></message>
    <message><source>Сортировать</source><translation>Sort</translation></message>
    <message><source>Фильтровать</source><translation>Filter</translation></message>
    <message><source>На первую запись</source><translation>First record</translation></message>
    <message><source>На предыдущую запись</source><translation>Previous record</translation></message>
    <message><source>На следующую запись</source><translation>Next record</translation></message>
    <message><source>На последнюю запись</source><translation>Last record</translation></message>
    <message><source>Добавить</source><translation>Add</translation></message>
    <message><source>Удалить</source><translation>Delete</translation></message>
    <message><source>Изменить</source><translation>Edit</translation></message>
    <message><source>Сохранить</source><translation>Save</translation></message>
    <message><source>Отменить</source><translation>Cancel</translation></message>
    <message><source>Обновить данные</source><translation>Refresh data</translation></message>

    <!-- Component sources (101 to 145) -->
    <message><source>Ошибка с сообщением: &quot;%s&quot;</source><translation>Error with the message: &quot;%s&quot;</translation></message>
    <message><source>Несуществующий каталог</source><translation>Folder does not exist</translation></message>
    <message><source>Создать каталог &quot;%s&quot;?</source><translation>Create the folder &quot;%s&quot;?</translation></message>
    <message><source>Каталог &quot;%s&quot; не существует</source><translation>The folder &quot;%s&quot; does not exist</translation></message>
    <message><source>Каталог &quot;%s&quot; не создан</source><translation>The folder &quot;%s&quot; was not created</translation></message>
    <message><source>Проверьте корректность названия</source><translation>Check that the name is correct</translation></message>
    <message><source>Значение должно находиться между %s и %s</source><translation>The value must be between %s and %s</translation></message>
    <message><source>Автопечать</source><translation>Auto print</translation></message>
    <message><source>Кол-во копий</source><translation>Copies</translation></message>
    <message><source>Принтер</source><translation>Printer</translation></message>
    <message><source>По текущей записи</source><translation>For the current record</translation></message>
    <message><source>Формировать под новым именем</source><translation>Generate under a new name</translation></message>
    <message><source>Сохранять под новым именем</source><translation>Save under a new name</translation></message>
    <message><source>Каталог для сохранения отчетов</source><translation>Folder for saving reports</translation></message>
    <message><source>Каталог для отправки отчетов</source><translation>Folder for sending reports</translation></message>
    <message><source>Изменить каталог для отправки отчетов?</source><translation>Change the folder for sending reports?</translation></message>
    <message><source>Изменение каталога отправки отчетов</source><translation>Changing the folder for sending reports</translation></message>
    <message><source>По адресу</source><translation>To the address</translation></message>
    <message><source>подкаталог адресата</source><translation>addressee sub-folder</translation></message>
    <message><source>Некорректные символы</source><translation>Invalid characters</translation></message>
    <message><source>Некорректные символы в названии</source><translation>Invalid characters in the name</translation></message>
    <message><source>Открыть</source><translation>Open</translation></message>
    <message><source>Создать</source><translation>Create</translation></message>
    <message><source>Свернуть</source><translation>Collapse</translation></message>
    <message><source>Развернуть</source><translation>Expand</translation></message>
    <message><source>Просмотр</source><translation>Preview</translation></message>
    <message><source>Сохранение в файл</source><translation>Saving to a file</translation></message>
    <message><source>Отправка по почте</source><translation>Sending by e-mail</translation></message>
    <message><source>Открыть/Создать каталог</source><translation>Open/Create folder</translation></message>
    <message><source>Очистить</source><translation>Clear</translation></message>
    <message><source>Выбрать</source><translation>Choose</translation></message>
    <message><source>Выбор каталога</source><translation>Folder selection</translation></message>
    <message><source>Выбрать каталог</source><translation>Select a folder</translation></message>
    <message><source>Отменить выбор каталога</source><translation>Cancel the folder selection</translation></message>
    <message><source>День</source><translation>Day</translation></message>
    <message><source>Месяц</source><translation>Month</translation></message>
    <message><source>Год</source><translation>Year</translation></message>
    <message><source>Квартал</source><translation>Quarter</translation></message>
    <message><source>Выбор каталога для отправки отчетов</source><translation>Selecting the folder for sending reports</translation></message>
    <message><source>Выбор подкаталога адресата</source><translation>Selecting the addressee sub-folder</translation></message>
    <message><source>Выбор каталога для сохранения отчетов</source><translation>Selecting the folder for saving reports</translation></message>

    <!-- The console (ZelConsole): its window, messages and command line -->
    <message><source>Консоль сервисов</source><translation>Service console</translation></message>
    <message><source>&amp;Сервисы:</source><translation>&amp;Services:</translation></message>
    <message><source>&amp;Права доступа:</source><translation>&amp;Access rights:</translation></message>
    <message><source>Сервис</source><translation>Service</translation></message>
    <message><source>Модуль</source><translation>Module</translation></message>
    <message><source>Право доступа</source><translation>Access right</translation></message>
    <message><source>Код</source><translation>ID</translation></message>
    <message><source>&amp;Открыть</source><translation>&amp;Open</translation></message>
    <message><source>&amp;Выход</source><translation>E&amp;xit</translation></message>
    <message><source>Открыть окно выбранного сервиса (Enter)</source><translation>Open the window of the selected service (Enter)</translation></message>
    <message><source>Готово</source><translation>Ready</translation></message>
    <message><source>&amp;Найти</source><translation>&amp;Find</translation></message>
    <message><source>Сор&amp;тировать</source><translation>S&amp;ort</translation></message>
    <message><source>Фи&amp;льтр</source><translation>F&amp;ilter</translation></message>
    <message><source>Команда для таблицы открытого окна сервиса</source><translation>A command for the table of the open service window</translation></message>
    <message><source>Нет открытого окна сервиса</source><translation>No service window is open</translation></message>
    <message><source>Подключение к базе данных...</source><translation>Connecting to the database...</translation></message>
    <message><source>База данных подключена</source><translation>Database connected</translation></message>
    <message><source>База данных подключена только для чтения</source><translation>Database connected for reading only</translation></message>
    <message><source>только для чтения, изменения не сохраняются</source><translation>read only, changes are not saved</translation></message>
    <message><source>Папка базы данных %s недоступна для записи: база данных открыта только для чтения.</source><translation>The database folder %s cannot be written: the database is open for reading only.</translation></message>
    <message><source>Изменения не могут быть сохранены.</source><translation>Changes cannot be saved.</translation></message>
    <message><source>База данных не подключена</source><translation>Database not connected</translation></message>
    <message><source>База данных: %s (схема %s)</source><translation>Database: %s (schema %s)</translation></message>
    <message><source>База данных не подключена: %s</source><translation>Database not connected: %s</translation></message>
    <message><source>Сервисы будут показаны, но открыть их нельзя, пока база данных не подключена.</source><translation>The services are listed, but none can be opened while the database is not connected.</translation></message>
    <message><source>Папка базы данных не найдена: %s</source><translation>Database folder not found: %s</translation></message>
    <message><source>Не удалось создать папку базы данных %s</source><translation>Cannot create the database folder %s</translation></message>
    <message><source>%s не является папкой</source><translation>%s is not a folder</translation></message>
    <message><source>Не удалось открыть базу данных %s: %s</source><translation>Cannot open the database %s: %s</translation></message>
    <message><source>Не удалось создать базу данных в папке %s: %s</source><translation>Cannot create the database in the folder %s: %s</translation></message>
    <message><source>В базе данных %s нет схемы %s</source><translation>The database %s has no schema %s</translation></message>
    <message><source>Создана демонстрационная база данных</source><translation>A demo database was created</translation></message>
    <message><source>Загрузка модулей...</source><translation>Loading modules...</translation></message>
    <message><source>Загружено сервисов: %d</source><translation>Services loaded: %d</translation></message>
    <message><source>Модули сервисов не найдены в папке %s</source><translation>No service modules found in the folder %s</translation></message>
    <message><source>Сервис не выбран</source><translation>No service selected</translation></message>
    <message><source>Режим доступа: %s</source><translation>Access mode: %s</translation></message>
    <message><source>модуль не дал списка прав</source><translation>the module gave no list of rights</translation></message>
    <message><source>Право &quot;%s&quot; предоставлено</source><translation>Right &quot;%s&quot; granted</translation></message>
    <message><source>Право &quot;%s&quot; отозвано</source><translation>Right &quot;%s&quot; refused</translation></message>
    <message><source>Права доступа не сохранены: файл %s недоступен для записи</source><translation>Access rights not saved: the file %s cannot be written</translation></message>
    <message><source>Сервис &quot;%s&quot; уже открыт</source><translation>Service &quot;%s&quot; is already open</translation></message>
    <message><source>Сервис &quot;%s&quot; нельзя открыть: база данных не подключена.</source><translation>Service &quot;%s&quot; cannot be opened: the database is not connected.</translation></message>
    <message><source>Открытие сервиса &quot;%s&quot;...</source><translation>Opening service &quot;%s&quot;...</translation></message>
    <message><source>Модуль не вернул окно сервиса &quot;%s&quot;.</source><translation>The module returned no window for service &quot;%s&quot;.</translation></message>
    <message><source>Сервис &quot;%s&quot; не открыт</source><translation>Service &quot;%s&quot; not opened</translation></message>
    <message><source>Открыт сервис &quot;%s&quot;, режим доступа %s</source><translation>Service &quot;%s&quot; opened, access mode %s</translation></message>
    <message><source>Сервис &quot;%s&quot; закрыт</source><translation>Service &quot;%s&quot; closed</translation></message>
    <message><source>Сервис &quot;%s&quot;: уведомление %d</source><translation>Service &quot;%s&quot;: notification %d</translation></message>
    <message><source>Окно сервиса не закрыто: консоль продолжает работу</source><translation>A service window was not closed: the console keeps running</translation></message>
    <message><source>Модуль получил данные консоли</source><translation>A module received the console data</translation></message>
    <message><source>Модуль не принял данные консоли</source><translation>A module did not accept the console data</translation></message>
    <message><source>Модуль %s: %s</source><translation>Module %s: %s</translation></message>
    <message><source>ошибка в функции %s: %s</source><translation>error in the function %s: %s</translation></message>
    <message><source>не загружается: %s</source><translation>cannot be loaded: %s</translation></message>
    <message><source>функция %s не вернула список сервисов</source><translation>the function %s returned no list of services</translation></message>
    <message><source>список сервисов функции %s не завершен</source><translation>the list of services of the function %s has no end</translation></message>
    <message><source>модуль не предлагает ни одного сервиса</source><translation>the module offers no service</translation></message>
    <message><source>сервис %s уже предложен модулем %s</source><translation>the service %s is offered by the module %s already</translation></message>
    <message><source>функция %s не вернула название сервиса %s</source><translation>the function %s returned no name for the service %s</translation></message>
    <message><source>функция %s не вернула список прав доступа сервиса %s</source><translation>the function %s returned no list of access rights for the service %s</translation></message>
    <message><source>список прав доступа сервиса %s не завершен</source><translation>the list of access rights of the service %s has no end</translation></message>
    <message><source>В папке %s нет модулей (*.dll)</source><translation>The folder %s holds no modules (*.dll)</translation></message>
    <message><source>В папке %s нет модулей сервисов</source><translation>The folder %s holds no service modules</translation></message>
    <message><source>не модуль сервисов: нет функций %s</source><translation>not a service module: the functions %s are missing</translation></message>
    <message><source>Папка базы данных или адрес сервера PostgreSQL (postgresql://пользователь@сервер:порт/база).</source><translation>The database folder or the address of a PostgreSQL server (postgresql://user@host:port/database).</translation></message>
    <message><source>папка|адрес</source><translation>folder|address</translation></message>
    <message><source>Не удалось подключиться к серверу %s: %s</source><translation>Cannot connect to the server %s: %s</translation></message>
    <message><source>Не удалось подключиться к серверу %s: пароль не введен</source><translation>Cannot connect to the server %s: no password entered</translation></message>
    <message><source>Сервер %s принял вход не как пользователь %s</source><translation>The server %s did not log in as the user %s</translation></message>
    <message><source>Сервис &quot;%s&quot; нельзя открыть: соединение с базой данных потеряно и не восстановлено.</source><translation>The service &quot;%s&quot; cannot be opened: the connection to the database was lost and could not be made again.</translation></message>
    <message><source>Соединение с базой данных восстановлено</source><translation>The connection to the database is made again</translation></message>
    <message><source>Вход на сервер</source><translation>Server login</translation></message>
    <message><source>Сервер: %s</source><translation>Server: %s</translation></message>
    <message><source>&amp;Пароль пользователя %s:</source><translation>&amp;Password of the user %s:</translation></message>
    <message><source>Язык интерфейса: ru или en.</source><translation>The user interface language: ru or en.</translation></message>
    <message><source>Вывести сервисы модулей и их права доступа и выйти.</source><translation>Print the services of the modules with their access rights and exit.</translation></message>
    <message><source>Пройти основной сценарий без участия пользователя, сохраняя снимки окна в папку.</source><translation>Walk through the main job unattended, saving pictures of the window in the folder.</translation></message>
    <message><source>папка</source><translation>folder</translation></message>
    <message><source>язык</source><translation>language</translation></message>
    <message><source>Лишние аргументы: %s</source><translation>Unexpected arguments: %s</translation></message>
    <message><source>Не указана папка базы данных</source><translation>No database folder given</translation></message>
    <message><source>Не указана папка для снимков</source><translation>No folder for the pictures given</translation></message>
    <message><source>Неизвестный язык &quot;%s&quot;: укажите ru или en</source><translation>Unknown language &quot;%s&quot;: use ru or en</translation></message>
    <message><source>Параметры --list и --walk несовместимы</source><translation>The options --list and --walk cannot be used together</translation></message>
    <message><source>Справка: %s --help</source><translation>Help: %s --help</translation></message>
    <message><source>Неизвестный язык &quot;%s&quot; в файле %s: выбран русский</source><translation>Unknown language &quot;%s&quot; in the file %s: Russian is used</translation></message>
    <message><source>Файл настроек %s прочитан не полностью, эти строки и ключи под ними не применены:</source><translation>The settings file %s could not be read in full; these lines and the keys under them are not applied:</translation></message>
    <message><source>строка %d: %s</source><translation>line %d: %s</translation></message>
    <message><source>Папка %s недоступна для записи</source><translation>The folder %s cannot be written</translation></message>
    <!-- The console's user: the login dialog, the command line, the database label -->
    <message><source>Пользователь: имя входа или полное имя из таблицы пользователей.</source><translation>The user: a login or full name of the users table.</translation></message>
    <message><source>имя</source><translation>name</translation></message>
    <message><source>Не указано имя пользователя</source><translation>No user name given</translation></message>
    <message><source>Пользователь &quot;%s&quot; не найден в базе данных %s</source><translation>User &quot;%s&quot; not found in the database %s</translation></message>
    <message><source>В базе данных %s нет пользователей</source><translation>The database %s has no users</translation></message>
    <message><source>Вход в консоль</source><translation>Log in to the console</translation></message>
    <message><source>&amp;Пользователь:</source><translation>&amp;User:</translation></message>
    <message><source>&amp;Войти</source><translation>&amp;Log in</translation></message>
    <message><source>Отмена</source><translation>Cancel</translation></message>
    <message><source>пользователь: %s (%s)</source><translation>user: %s (%s)</translation></message>
    <message><source>Пользователь: %s</source><translation>User: %s</translation></message>
    <message><source>Пользователь не выбран</source><translation>No user chosen</translation></message>
    <message><source>Имя пользователя не сохранено: файл %s недоступен для записи</source><translation>The user name was not saved: the file %s cannot be written</translation></message>

    <!-- Window texts: captions, hints, list items and notes (the language component's tests translate them) -->
    <message><source>Настройки расчета поправок</source><translation>Correction run settings</translation></message>
    <message><source>Расчет поправок</source><translation>Calculate corrections</translation></message>
    <message><source>Сессии</source><translation>Sessions</translation></message>
    <message><source>Поправки</source><translation>Corrections</translation></message>
    <message><source>&amp;Поправки</source><translation>&amp;Corrections</translation></message>
    <message><source>&amp;Отменить</source><translation>&amp;Cancel</translation></message>
    <message><source>&amp;Сохранить</source><translation>&amp;Save</translation></message>
    <message><source>&amp;Обновить данные</source><translation>&amp;Refresh data</translation></message>
    <message><source>Период</source><translation>Period</translation></message>
    <message><source>Количество месяцев</source><translation>Number of months</translation></message>
    <message><source>Количество &amp;месяцев</source><translation>Number of &amp;months</translation></message>
    <message><source>(от 1 до 12)</source><translation>(1 to 12)</translation></message>
    <message><source>Количество месяцев (от 1 до 12)</source><translation>Number of months, 1 to 12</translation></message>
    <message><source>Минимальная сумма бонусов</source><translation>Minimum bonus sum</translation></message>
    <message><source>Бонусы отправляются, начиная с этой суммы</source><translation>Bonuses are sent from this sum on</translation></message>
    <message><source>Сумма бонусов</source><translation>Bonus sum</translation></message>
    <message><source>Только последняя сессия</source><translation>Only the newest session</translation></message>
    <message><source>Все</source><translation>All</translation></message>
    <message><source>Отмененные</source><translation>Cancelled</translation></message>
    <message><source>Неотмененные</source><translation>Not cancelled</translation></message>
    <message><source>Служебная</source><translation>Internal</translation></message>
    <message><source>Расчет запускается для выбранных эквайеров.</source><translation>The run covers the selected acquirers.</translation></message>
    <message><source>Поправки отправляются, когда их сумма не меньше минимальной.</source><translation>Corrections are sent when their sum is at least the minimum.</translation></message>
    <message><source>Отменить можно только последнюю сессию.</source><translation>Only the newest session can be cancelled.</translation></message>

    <!-- The corrections service: the sessions and corrections window and the settings dialog -->
    <message><source>Настройки</source><translation>Settings</translation></message>
    <message><source> - отмененная сессия/поправка</source><translation> - cancelled session/correction</translation></message>
    <message><source>Дата</source><translation>Date</translation></message>
    <message><source>Исполнитель</source><translation>Done by</translation></message>
    <message><source>Расчет</source><translation>Calculation</translation></message>
    <message><source>Выбор</source><translation>Choice</translation></message>
    <message><source>Карта</source><translation>Card</translation></message>
    <message><source>Поправка</source><translation>Correction</translation></message>
    <message><source>Дата поправки</source><translation>Correction date</translation></message>
    <message><source>Пред. поправка</source><translation>Prev. correction</translation></message>
    <message><source>Дата пред. поправки</source><translation>Prev. corr. date</translation></message>
    <message><source>Отмена поправки</source><translation>Cancel correction</translation></message>
    <message><source>Отмена поправок по сессии</source><translation>Cancel the session's corrections</translation></message>
    <message><source>Выделить все</source><translation>Check all</translation></message>
    <message><source>Снять выделение</source><translation>Uncheck all</translation></message>
    <message><source>Обратить выделение</source><translation>Invert checks</translation></message>
    <message><source>Вельта КРЖ недоступна</source><translation>Velta KRZ is not available</translation></message>
    <message><source>Рассчитать поправку?</source><translation>Calculate the corrections?</translation></message>
    <message><source>Отменить сессию?</source><translation>Cancel the session?</translation></message>
    <message><source>Отменить поправки?</source><translation>Cancel the corrections?</translation></message>
    <message><source>Нет выделенных записей!</source><translation>No records are checked!</translation></message>
    <message><source>До ошибки отменено поправок: %d (карты: %s).</source><translation>Corrections cancelled before the error: %d (cards: %s).</translation></message>
    <message><source>Ни одна поправка не отменена.</source><translation>No correction was cancelled.</translation></message>
    <message><source>Активность эквайеров</source><translation>Acquirers taking part</translation></message>
    <message><source>[Эквайер] Название</source><translation>[Acquirer] Name</translation></message>
    <message><source> - Не в работе</source><translation> - Not in work</translation></message>
    <message><source>- Не в работе</source><translation>- Not in work</translation></message>
    <message><source>- отмененная сессия/поправка</source><translation>- cancelled session/correction</translation></message>
    <message><source>Количество месяцев расчета</source><translation>Months the calculation covers</translation></message>
    <message><source>Задержка расчета (дней)</source><translation>Calculation delay (days)</translation></message>
    <message><source>Минимальное кол-во отправляемых бонусов</source><translation>Least number of bonuses sent</translation></message>

    <!-- A sign that reads the same in English (the form base shows such texts with "!") -->
    <message><source>№</source><translation>№</translation></message>

    <!-- Messages of the developer command that files a window's phrases -->
    <message><source>Библиотека &quot;%s&quot; загружена</source><translation>Library &quot;%s&quot; loaded</translation></message>
    <message><source>Запустите русскую версию!</source><translation>Start the Russian version!</translation></message>
    <message><source>Слова скопированы</source><translation>Phrases copied</translation></message>

    <!-- The grid-tools library GridDesk.dll: sort, find, filter, report and check-all dialogs -->
    <message><source>Введите значение</source><translation>Enter a value</translation></message>
    <message><source>Введите значение для поиска</source><translation>Enter the value to find</translation></message>
    <message><source>Вперед</source><translation>Forward</translation></message>
    <message><source>Выберите поле</source><translation>Choose a field</translation></message>
    <message><source>Вывод</source><translation>Output</translation></message>
    <message><source>Выше</source><translation>Up</translation></message>
    <message><source>Добавить условие</source><translation>Add condition</translation></message>
    <message><source>Заголовок</source><translation>Title</translation></message>
    <message><source>Закрыть</source><translation>Close</translation></message>
    <message><source>Значение</source><translation>Value</translation></message>
    <message><source>Значение не найдено</source><translation>The value is not found</translation></message>
    <message><source>Значение не подходит к типу поля</source><translation>The value does not suit the field's type</translation></message>
    <message><source>Значение не является датой (дд.мм.гггг)</source><translation>The value is not a date (dd.mm.yyyy)</translation></message>
    <message><source>Значение не является числом</source><translation>The value is not a number</translation></message>
    <message><source>Значение целиком</source><translation>Whole value</translation></message>
    <message><source>И</source><translation>AND</translation></message>
    <message><source>ИЛИ</source><translation>OR</translation></message>
    <message><source>Копий</source><translation>Copies</translation></message>
    <message><source>Назад</source><translation>Backward</translation></message>
    <message><source>Найти</source><translation>Find</translation></message>
    <message><source>Найти далее</source><translation>Find next</translation></message>
    <message><source>Направление</source><translation>Direction</translation></message>
    <message><source>Не удалось записать файл</source><translation>The file could not be written</translation></message>
    <message><source>Нет доступного принтера</source><translation>No printer is available</translation></message>
    <message><source>Нет полей для поиска</source><translation>No fields to search</translation></message>
    <message><source>Ниже</source><translation>Down</translation></message>
    <message><source>Отметка строк</source><translation>Marking rows</translation></message>
    <message><source>Папка не найдена</source><translation>Folder not found</translation></message>
    <message><source>Печать</source><translation>Print</translation></message>
    <message><source>По возрастанию</source><translation>Ascending</translation></message>
    <message><source>По убыванию</source><translation>Descending</translation></message>
    <message><source>Поле</source><translation>Field</translation></message>
    <message><source>Поле нельзя использовать в фильтре</source><translation>The field cannot be used in a filter</translation></message>
    <message><source>Поля</source><translation>Fields</translation></message>
    <message><source>Порядок сортировки</source><translation>Sort order</translation></message>
    <message><source>Прервать</source><translation>Stop</translation></message>
    <message><source>Применить</source><translation>Apply</translation></message>
    <message><source>С начала</source><translation>From the start</translation></message>
    <message><source>Связка</source><translation>Join</translation></message>
    <message><source>Снять фильтр</source><translation>Remove filter</translation></message>
    <message><source>Совпадение</source><translation>Match</translation></message>
    <message><source>Сортировка</source><translation>Sorting</translation></message>
    <message><source>Сформирован</source><translation>Made</translation></message>
    <message><source>Сформировать</source><translation>Make</translation></message>
    <message><source>Текущий фильтр</source><translation>Current filter</translation></message>
    <message><source>Убрать</source><translation>Remove</translation></message>
    <message><source>Удалить условие</source><translation>Delete condition</translation></message>
    <message><source>Укажите файл</source><translation>Name the file</translation></message>
    <message><source>Условие</source><translation>Condition</translation></message>
    <message><source>Условие не подходит к типу поля</source><translation>The condition does not suit the field's type</translation></message>
    <message><source>Учитывать регистр</source><translation>Match case</translation></message>
    <message><source>Файл</source><translation>File</translation></message>
    <message><source>Фильтр</source><translation>Filter</translation></message>
    <message><source>Формирование отчета</source><translation>Making the report</translation></message>
    <message><source>Часть значения</source><translation>Part of the value</translation></message>
    <message><source>Этот набор данных нельзя сортировать</source><translation>This data set cannot be sorted</translation></message>
    <message><source>Этот набор данных нельзя фильтровать</source><translation>This data set cannot be filtered</translation></message>
    <message><source>больше</source><translation>greater than</translation></message>
    <message><source>и</source><translation>and</translation></message>
    <message><source>между</source><translation>between</translation></message>
    <message><source>меньше</source><translation>less than</translation></message>
    <message><source>начинается с</source><translation>starts with</translation></message>
    <message><source>по</source><translation>to</translation></message>
    <message><source>пусто</source><translation>is empty</translation></message>
    <message><source>равно</source><translation>equals</translation></message>
    <message><source>содержит</source><translation>contains</translation></message>
</context>
</TS>
